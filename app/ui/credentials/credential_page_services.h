#pragma once

// What the staff credential and device pages work with besides a business page's services: the
// local store (the owner's roles), the credential service, the per-credential roles and the
// owner's device rows. Every member must outlive the pages.

#include "ui/kit/page_services.h"

class LocalStorageService;
class StaffCredentialsService;
class StaffRoleService;
class UserDevices;
class AccessFunctions;

struct CredentialPageServices {
  PageServices page;
  LocalStorageService& store;
  StaffCredentialsService& credentials;
  StaffRoleService& staffRoles;
  UserDevices& devices;
  AccessFunctions& accessFunctions;
};
