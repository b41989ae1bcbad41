#pragma once

// The owner's day at the counter (every amount typed as text):
//   wholesaleSale {customer, phone, rows: [{item, quantity, rate}], paid}: a new wholesale customer,
//     a sale on credit, then a cash payment of `paid` on the customer's form; answers the receipt
//     numbers of the form's cards, "saleNumbers", its new sale's first
//   quickSale {item}: one unit sold from the retail form's quick sell grid

#include "journey_device.h"

JourneySteps ownerDaySaleSteps();
