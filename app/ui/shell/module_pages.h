#pragma once

// The module pages of this application, registered under their page keys (one line per page).

struct ShellContext;
class ModuleRoutes;

// `context` must outlive the routes' use.
void addModulePages(ModuleRoutes& routes, ShellContext& context);
