#pragma once

// The rows a staff device's commands carry. A staff device cannot write the owner's tables: its
// customer payments reach the backend only inside their "customer_payment.create" commands, so
// each such command is sent with the payment's whole row as it is stored when the command goes
// (its date, method, customer name and review state included), not only its id and amount.

#include "records/business_mutation_outbox.h"

class LocalStorageService;

// The command with the stored row added to its payload as "customer_payment" when it is a
// customer payment's creation without one; any other command as it stands. Reads the store
// under the owner it is bound to.
BusinessMutationOutbox withStaffCommandRow(BusinessMutationOutbox command, LocalStorageService& store);
