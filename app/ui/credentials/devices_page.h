#pragma once

// The devices that hold or held a slot for the owner's accounts, the most recently seen first,
// as the backend keeps them; a device that holds its user's slot can be released by force here,
// so that another device of that user can take the slot over. Nothing is kept locally: the list
// is read when the page opens, on Refresh (F5) and after a release.

#ifndef Q_MOC_RUN
#include "access/user_devices.h"
#include "async/task.h"
#endif
#include "ui/credentials/credential_page_services.h"
#include "ui/kit/page.h"
#include "ui/kit/record_list_model.h"

#include <QHash>
#include <QIcon>
#include <memory>

class LoadingListPanel;
class PageTitleBar;
class QToolButton;

class DevicesPage : public Page {
  Q_OBJECT

public:
  explicit DevicesPage(CredentialPageServices services, QWidget* parent = nullptr);

  // Reads the rows again; nothing while a load runs.
  Task<> load();
  // Asks, then releases the slot of the device listed as `id`.
  Task<> release(QString id);

  bool isLoading() const { return loading_; }
  LoadingListPanel* body() const { return body_; }

signals:
  void closeRequested();

private:
  RecordListModel::Rows rows() const;
  Task<> releaseFlow(UserDeviceRow row, std::shared_ptr<bool> released);

  CredentialPageServices s_;
  bool loading_ = false;
  QList<UserDeviceRow> devices_;
  QHash<QString, QIcon> icons_;
  QIcon releaseIcon_;
  RecordListModel* model_;
  PageTitleBar* titleBar_;
  QToolButton* refresh_;
  LoadingListPanel* body_;
};
