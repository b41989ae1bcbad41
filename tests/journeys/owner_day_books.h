#pragma once

// The owner's day in the back office (every amount typed as text):
//   expense {name, value, party, product}: a row of the expense sheet, linked to the party's
//     purchase row of that product through the link picker
//   attendance {employee, phone, salary}: a new employee, marked present for today from the list
//   ledgerPdf {path}: the ledger's report, saved as a PDF from its preview
//   saleReceipt {customer, path}: the customer's latest sale's receipt, saved as an image

#include "journey_device.h"

JourneySteps ownerDayBookSteps();
