#pragma once

// The steps of an owner and a staff member working on the same books from two devices:
//   issueCode {name, module}:   owner; Settings > Access Control > the credential generator: a
//                               one-time code for a custom role of the one module (its access key),
//                               in the employee's name; answers {"code"}.
//   claimCode {code, offers}:   staff; the login overlay's staff entry: the code typed and sent,
//                               until the staff session's home offers the module "offers".
//   revokeCode {name}:          owner; the credentials page: the employee's credential revoked
//                               (the question answered), until it left the list.
//   signedOut {}:               staff; a sync, until the login overlay is back; answers {"message"}
//                               (the overlay's message).
//   editSale {customer, item, quantity}: the customer's latest sale unfolded, Edit, the item's
//                               quantity typed, Save.
//   confirmEdit {}:             owner; the approvals page from the home bar: answers {"listed"} (the
//                               entries awaiting a decision), then confirms the sale's edit.

#include "journey_device.h"

JourneySteps staffAccessSteps();
JourneySteps staffSaleSteps();
