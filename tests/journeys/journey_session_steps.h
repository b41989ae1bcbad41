#pragma once

// Steps every journey uses:
//   signIn {email, password, offers}: the home page's login overlay, until the home offers its
//                             modules (the module "offers", the ledger when not given).
//   sync {}:                  the home page's sync; failed while changes are left to send.
//   look {}:                  nothing; the answer's figures and picture are the point.

#include "journey_device.h"

JourneySteps journeySessionSteps();
