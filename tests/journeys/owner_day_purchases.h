#pragma once

// The owner's day at the supplier, through the screens (every amount typed as text):
//   addParty {name, phone}
//   purchase {party, rows: [{product, quantity, rate, salePrice}]}: the party's sheet, into inventory
//   (further steps of the day: owner_day_sales.h, owner_day_books.h)

#include "journey_device.h"

JourneySteps ownerDayPurchaseSteps();
