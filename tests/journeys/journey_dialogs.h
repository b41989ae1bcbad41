#pragma once

// Dialogs that several journeys' steps answer.

#include "journey_device.h"
#include "journey_ui.h"
#include "ui/kit/memory_text_field.h"
#include "ui/kit/customer_dialog.h"

#include <QPointer>
#include <QPushButton>

// Answers the party or customer dialog the page opened: name, phone, Save; waits until it closed.
inline void journeyFillCustomerDialog(JourneyDevice& device, const QString& name, const QString& phone) {
  QPointer<CustomerDialog> dialog = journeyDialog<CustomerDialog>(device.window());
  journeyType(dialog->nameField()->lineEdit(), name);
  journeyType(dialog->phoneField(), phone);
  journeyClick(dialog->saveButton(), QStringLiteral("Save"));
  // The presenter deletes the dialog once it closed.
  journeyWaitFor([dialog] { return !dialog || !dialog->isVisible(); }, QStringLiteral("the dialog to close"));
}
