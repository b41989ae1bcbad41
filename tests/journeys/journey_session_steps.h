#pragma once

// Steps every journey uses:
//   signIn {email, password, offers}: the home page's login overlay, until the home offers its
//                             modules (the module "offers", the ledger when not given).
//   sync {cut}:               the home page's sync; failed while changes are left to send. With
//                             cut true, the sync the line dropped part-way: failed unless it left
//                             changes to send; answers {left}.
//   network {line, at}:       the way to the backend, on a device started through a proxy: line
//                             "down", "up", or "dropsAt" (up until a request whose request line
//                             holds "at" went out, and down from there, its answer lost).
//   reclaim {}:               the device slot's Reclaim, once the strip shows that another device of
//                             the account holds the slot; until this device holds it.
//   signOut {}:               the app bar's Log Out, confirmed; until the login shows and the device
//                             let its slot go.
//   look {}:                  nothing; the answer's figures and picture are the point.

#include "journey_device.h"

JourneySteps journeySessionSteps();
