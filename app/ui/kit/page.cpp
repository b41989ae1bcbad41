#include "ui/kit/page.h"

Page::Page(QWidget* parent) : QWidget(parent) {}

Task<bool> Page::maybeLeave() { co_return true; }
