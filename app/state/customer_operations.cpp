/*
 * Looks up, lists, creates, renames and deletes customers, and undoes edits under review. The
 * public write methods turn a request into an EngineWrite whose local step calls addLocal,
 * updateLocal or deleteLocal, and hand it to the write frame. Each local step checks first, then
 * prepares changed copies, stores them in one commit, and only then touches the lists in state_
 * and notifies. That order must hold: a refusal or a failed commit then leaves the lists in memory
 * as they were. Agents are themselves retail customers, linked from a wholesale customer by
 * agentId.
 */
#include "state/customer_operations.h"

#include "access/permission_keys.h"
#include "base/errors.h"
#include "domain/validators.h"
#include "state/app_state.h"
#include "state/held_records.h"
#include "state/review_rights.h"
#include "store/local_storage_service.h"
#include "sync/row_codec.h"

#include <QJsonValue>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Names are sanitized with this same length whether they are stored, looked up or compared as an
// agent, so both sides of a comparison have the same form.
constexpr int kNameLength = 100;
constexpr int kPhoneLength = 20;

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// Keeps "no value" apart from an empty text. The difference matters for agentName in an update,
// where null leaves the agent alone and an empty text removes it.
QJsonValue jsonOrNull(const std::optional<QString>& text) { return text ? QJsonValue(*text) : QJsonValue(); }

// The validator returns the text of the problem, or nothing when the name is valid; that text
// becomes the error's message.
void requireValidName(const QString& name) {
  if (const std::optional<QString> problem = Validators::validateCustomerName(name)) throw ArgumentError(*problem);
}

}  // namespace

// ---- Lookups ----

Customer* CustomerOperations::findAny(const QString& customerId) {
  return findHeld(state_.customers, &Customer::customerId, customerId, true);
}

// Shares the search of liveCustomer and drops the const again. The pointer leads into the held
// list, so appending a customer may leave it dangling: look the customer up again after an append
// or an await.
Customer* CustomerOperations::findLive(const QString& customerId) {
  return const_cast<Customer*>(std::as_const(*this).liveCustomer(customerId));
}

const Customer* CustomerOperations::liveCustomer(const QString& customerId) const {
  for (const Customer& customer : state_.customers)
    if (!customer.deleted && customer.customerId == customerId) return &customer;
  return nullptr;
}

// Only live customers count, so the name of a deleted one can be used again. The comparison
// respects case, unlike the agent lookup in resolveAgent, which compares lower-cased names.
bool CustomerOperations::customerExists(const QString& name) const {
  const QString wanted = Validators::sanitizeString(name, kNameLength);
  return std::any_of(state_.customers.cbegin(), state_.customers.cend(),
                     [&](const Customer& c) { return !c.deleted && c.name == wanted; });
}

// Sorts positions instead of customers, newest first and then by name. For example, live customers
// at positions 0, 1 and 2, created at 10:00, 12:00 and 12:00 and named Bo, Cy and Al, give the
// order 2, 1, 0. The sort is stable, so rows equal in both keep their list order.
CustomerListing CustomerOperations::sortedListingWhere(const std::function<bool(const Customer&)>& keep) const {
  CustomerListing listing{.all = state_.customers, .order = {}};
  const QList<Customer>& all = listing.all;
  for (qsizetype i = 0; i < all.size(); ++i)
    if (!all[i].deleted && keep(all[i])) listing.order.push_back(i);
  std::stable_sort(listing.order.begin(), listing.order.end(), [&all](qsizetype left, qsizetype right) {
    const Customer& a = all[left];
    const Customer& b = all[right];
    if (a.createdAt != b.createdAt) return a.createdAt > b.createdAt;
    return a.name < b.name;  // by character codes: capitals first
  });
  return listing;
}

// Copies the customers out in the listing's order, for callers that want a plain list.
QList<Customer> CustomerOperations::sortedWhere(const std::function<bool(const Customer&)>& keep) const {
  const CustomerListing listing = sortedListingWhere(keep);
  QList<Customer> list;
  list.reserve(listing.size());
  for (qsizetype row = 0; row < listing.size(); ++row) list.append(listing[row]);
  return list;
}

QList<Customer> CustomerOperations::getWholesaleCustomers() const {
  return sortedWhere([](const Customer& c) { return !c.isRetail; });
}

CustomerListing CustomerOperations::wholesaleListing() const {
  return sortedListingWhere([](const Customer& c) { return !c.isRetail; });
}

QList<Customer> CustomerOperations::getRetailCustomers() const {
  return sortedWhere([](const Customer& c) { return c.isRetail; });
}

// An empty id gives no customers, so it never matches rows whose agentId is an empty text. Retail
// customers are left out even when they carry an agentId.
QList<Customer> CustomerOperations::getAgentCustomers(const QString& agentId) const {
  const QString id = agentId.trimmed();
  if (id.isEmpty()) return {};
  return sortedWhere([&](const Customer& c) { return !c.isRetail && c.agentId && *c.agentId == id; });
}

// Follows two links, customer to agentId and agentId to agent, and both ends must be live. A
// customer whose agent has been deleted therefore has no agent name, although the agentId is still
// there.
std::optional<QString> CustomerOperations::agentNameForCustomer(const QString& customerId) const {
  const QString id = customerId.trimmed();
  if (id.isEmpty()) return std::nullopt;
  const Customer* customer = liveCustomer(id);
  if (!customer) return std::nullopt;
  const QString agentId = customer->agentId.value_or(QString()).trimmed();
  if (agentId.isEmpty()) return std::nullopt;
  const Customer* agent = liveCustomer(agentId);
  return agent ? std::optional<QString>(agent->name) : std::nullopt;
}

// Returns the reason for a refusal, or nothing when there is no objection. An empty id also gives
// nothing, so deleteLocal tests for it separately before calling this.
std::optional<QString> CustomerOperations::checkCanDeleteCustomer(const QString& customerId) const {
  const QString id = customerId.trimmed();
  if (id.isEmpty()) return std::nullopt;
  for (const Sale& sale : std::as_const(state_.sales))
    if (!sale.deleted && sale.customerId.value_or(QString()) == id)
      return QStringLiteral("This customer has sales. Delete the sales first.");
  // Deleting an agent that live wholesale customers still point to would leave them with an
  // agentId that no longer finds anyone.
  if (!getAgentCustomers(id).isEmpty())
    return QStringLiteral("This agent still has customers assigned. Reassign them first.");
  return std::nullopt;
}

// ---- Validation ----

QString CustomerOperations::acceptNewName(const std::optional<QString>& name) const {
  // Callers must store the returned text and not the one they passed in, since the checks hold for
  // the sanitized form only.
  const QString sanitized = Validators::sanitizeString(name, kNameLength);
  requireValidName(sanitized);
  if (customerExists(sanitized))
    throw ArgumentError(QStringLiteral("Customer ") + quoted(sanitized) + QStringLiteral(" already exists"));
  return sanitized;
}

// Gives the id of an existing agent, or an id together with a new customer that is not stored yet.
// Nothing is written here, so the caller must store newAgent in the same commit as the customer
// that refers to it.
CustomerOperations::AgentChoice CustomerOperations::resolveAgent(const std::optional<QString>& agentName,
                                                                 const QString& customerName) const {
  const QString agent = Validators::sanitizeString(agentName, kNameLength);
  // No agent name means no agent: both fields of the choice stay empty.
  if (agent.isEmpty()) return {};
  const QString key = agent.toLower();
  if (Validators::sanitizeString(customerName, kNameLength).toLower() == key)
    throw ArgumentError(QStringLiteral("A customer cannot be their own agent"));
  if (key == QStringLiteral("retail"))
    throw ArgumentError(quoted(QStringLiteral("Retail")) + QStringLiteral(" is reserved and cannot be an agent name"));
  // The retail customers are searched completely before the wholesale ones. With a wholesale "Sam"
  // at position 0 and a retail "sam" at position 1, the agent name "SAM" picks position 1; a
  // single pass would stop at position 0 and refuse.
  for (const Customer& customer : state_.customers)
    if (!customer.deleted && customer.isRetail && customer.name.toLower() == key) return {customer.customerId, {}};
  for (const Customer& customer : state_.customers)
    if (!customer.deleted && !customer.isRetail && customer.name.toLower() == key)
      throw ArgumentError(quoted(agent) +
                          QStringLiteral(" is already a wholesale customer; pick a different agent name"));
  // A new agent is a retail customer created with the customer, under the same permission.
  state_.writes().requirePermission(PermissionKeys::kCustomersCreate);
  requireValidName(agent);
  // The id exists as soon as the object is made, so the customer can point to the agent before
  // either is stored.
  Customer created = Customer::create(agent, QString());
  created.isRetail = true;
  return {created.customerId, created};
}

// ---- Creating ----

Task<> CustomerOperations::addCustomer(QString name, QString phone, std::optional<QString> agentName,
                                       std::optional<WriteContext> within) {
  OrderedJsonObject payload;
  payload.insert(QStringLiteral("name"), name);
  payload.insert(QStringLiteral("phone"), phone);
  payload.insert(QStringLiteral("agentName"), jsonOrNull(agentName));
  auto created = std::make_shared<std::optional<Customer>>();
  // The step keeps its own copies of the arguments, and addLocal takes its parameters by value, so
  // the work does not depend on variables of this call.
  LocalStep step = [this, name, phone, agentName, created](WriteContext write) {
    return addLocal(std::move(write), name, phone, agentName, false, created);
  };
  EngineWrite command{.commandType = QStringLiteral("customer.create"),
                      .payload = std::move(payload),
                      .touchedEntities = {QStringLiteral("customerName:") + name},
                      .localStep = std::move(step)};
  co_await state_.writes().submit(std::move(within), std::move(command));
}

Task<Customer> CustomerOperations::addRetailCustomer(QString name, QString phone, std::optional<WriteContext> within) {
  OrderedJsonObject payload;
  payload.insert(QStringLiteral("name"), name);
  payload.insert(QStringLiteral("phone"), phone);
  // Carries the new row out of the local step, which itself returns no value. It is shared because
  // the step and this coroutine both hold it.
  auto created = std::make_shared<std::optional<Customer>>();
  LocalStep step = [this, name, phone, created](WriteContext write) {
    return addLocal(std::move(write), name, phone, std::nullopt, true, created);
  };
  EngineWrite command{.commandType = QStringLiteral("customer.retail.create"),
                      .payload = std::move(payload),
                      .touchedEntities = {QStringLiteral("customerName:") + name},
                      .localStep = std::move(step)};
  co_await state_.writes().submit(std::move(within), std::move(command));
  // The value is filled only at the end of addLocal's work, after the commit. If submit comes back
  // without that having happened, there is no row to return.
  if (!*created) throw StateError(QStringLiteral("Retail customer creation did not return a row"));
  co_return **created;
}

Task<> CustomerOperations::addLocal(WriteContext write, QString name, QString phone, std::optional<QString> agentName,
                                    bool retail, std::shared_ptr<std::optional<Customer>> created) {
  // Both kinds of creation pass through here, and everything that can refuse (permission, name,
  // agent) comes before the commit.
  state_.writes().requirePermission(PermissionKeys::kCustomersCreate);
  const QString accepted = acceptNewName(name);
  // A retail customer gets no agent, so agents do not form chains here.
  AgentChoice agent = retail ? AgentChoice{} : resolveAgent(agentName, accepted);
  Customer customer = Customer::create(accepted, Validators::sanitizeString(phone, kPhoneLength));
  customer.isRetail = retail;
  customer.agentId = agent.agentId;
  // A new agent and the customer pointing to it are stored in one commit, so the customer is not
  // written in a separate step from its agent.
  write.commit([&] {
    if (agent.newAgent) state_.storage().upsertCustomer(*agent.newAgent);
    state_.storage().upsertCustomer(customer);
  });
  if (agent.newAgent) state_.customers.append(*agent.newAgent);
  state_.customers.append(customer);
  *created = customer;
  state_.notifyCustomersChanged();
  state_.requestCloudSync();
  // The only coroutine keyword in this body. Without it the function would be an ordinary one that
  // returns no Task.
  co_return;
}

// ---- Updating ----

Task<> CustomerOperations::updateCustomer(QString customerId, QString name, QString phone,
                                          std::optional<QString> agentName, std::optional<WriteContext> within) {
  OrderedJsonObject payload;
  payload.insert(QStringLiteral("customerId"), customerId);
  payload.insert(QStringLiteral("name"), name);
  payload.insert(QStringLiteral("phone"), phone);
  payload.insert(QStringLiteral("agentName"), jsonOrNull(agentName));
  const QString id = customerId.trimmed();
  WriteFrame& frame = state_.writes();
  // `stampPending`: a staff user's edit of their own customer, which becomes a pending edit. The
  // stamp goes on the stored copy inside the local step, so a refused edit leaves no mark.
  const auto command = [this, customerId, name, phone, agentName, payload](bool stampPending) {
    // Everything is captured by value because the staff rule below keeps a copy of this builder
    // and calls it later, with stampPending set.
    LocalStep step = [this, customerId, name, phone, agentName, stampPending](WriteContext write) {
      return updateLocal(std::move(write), customerId, name, phone, agentName, stampPending);
    };
    return EngineWrite{
        .commandType = QStringLiteral("customer.update"),
        .payload = payload,
        .touchedEntities = {QStringLiteral("customer:") + customerId, QStringLiteral("customerName:") + name},
        .localStep = std::move(step)};
  };
  StaffRule staffRule = [this, &frame, id, command]() -> std::optional<EngineWrite> {
    // Looked up when the rule runs, not when it is built, since the customer may have changed or
    // gone in between.
    const Customer* held = findLive(id);
    if (!held || !frame.requireEmployeeOwnershipOrOwner(*held, QStringLiteral("customer"))) return std::nullopt;
    return command(true);
  };
  co_await frame.submit(std::move(within), command(false), std::move(staffRule));
}

Task<> CustomerOperations::updateLocal(WriteContext write, QString customerId, QString name, QString phone,
                                       std::optional<QString> agentName, bool stampPending) {
  state_.writes().requirePermission(PermissionKeys::kCustomersUpdate);
  const QString id = customerId.trimmed();
  if (id.isEmpty()) co_return;
  const QString newName = Validators::sanitizeString(name, kNameLength);
  const QString newPhone = Validators::sanitizeString(phone, kPhoneLength);
  // An empty id, an empty name or a customer no longer live ends the update quietly, while an
  // invalid or taken name throws.
  if (newName.isEmpty()) co_return;
  requireValidName(newName);
  Customer* held = findLive(id);
  if (!held) co_return;
  // An unchanged name skips the check, because the customer would otherwise be found as its own
  // duplicate.
  if (newName != held->name && customerExists(newName))
    throw ArgumentError(QStringLiteral("Customer ") + quoted(newName) + QStringLiteral(" already exists"));
  // Without an agentName the agent stays as it is. With an empty one, resolveAgent returns an
  // empty choice and the assignment below clears agentId.
  AgentChoice agent = agentName ? resolveAgent(agentName, newName) : AgentChoice{};

  const DateTime now = DateTime::now();
  // The edit is made on a copy, so the held customer keeps its old values until the commit is
  // through.
  Customer updated = *held;
  updated.name = newName;
  updated.phone = newPhone;
  updated.updatedAt = now;
  if (agentName) updated.agentId = agent.agentId;
  if (stampPending) state_.writes().stampPendingEdit(updated);

  // The rename reaches the customer's sales (deleted ones too), payments made with any sale, and
  // the separate payments.
  QList<qsizetype> salePositions;
  QList<Sale> renamedSales;
  for (qsizetype i = 0; i < state_.sales.size(); ++i) {
    const Sale& sale = state_.sales.at(i);
    const bool own = sale.customerId.value_or(QString()) == id;
    // A payment inside a sale can belong to someone other than the sale's customer, so the sale's
    // own customerId is not enough to find it.
    const bool paysFor = std::any_of(sale.payments.cbegin(), sale.payments.cend(),
                                     [&](const CustomerPayment& p) { return p.customerId == id; });
    if (!own && !paysFor) continue;
    Sale renamed = sale;
    // If customer B paid on a sale of customer A, renaming B changes the name on that payment
    // only; the sale keeps A's name and phone.
    if (own) {
      renamed.customerName = newName;
      renamed.phone = newPhone;
      renamed.updatedAt = laterThan(renamed.updatedAt, now);
    }
    for (CustomerPayment& payment : renamed.payments)
      if (payment.customerId == id) payment.customerName = newName;
    // Position and changed copy go into two lists at the same index. The positions stay right
    // because nothing is awaited and no sale is added or removed before they are written back.
    salePositions.append(i);
    renamedSales.append(std::move(renamed));
  }
  QList<qsizetype> paymentPositions;
  QList<CustomerPayment> renamedPayments;
  for (qsizetype i = 0; i < state_.customerPayments.size(); ++i) {
    if (state_.customerPayments[i].customerId != id) continue;
    CustomerPayment renamed = state_.customerPayments[i];
    renamed.customerName = newName;
    renamed.updatedAt = laterThan(renamed.updatedAt, now);
    paymentPositions.append(i);
    renamedPayments.append(std::move(renamed));
  }

  write.commit([&] {
    if (agent.newAgent) state_.storage().upsertCustomer(*agent.newAgent);
    state_.storage().upsertCustomer(updated);
    if (!renamedSales.isEmpty()) state_.storage().upsertSales(renamedSales);
    for (const CustomerPayment& payment : renamedPayments) state_.storage().upsertCustomerPaymentEntry(payment);
  });
  if (agent.newAgent) state_.customers.append(*agent.newAgent);
  // The append above may have moved the list's storage, so the earlier pointer must not be used
  // here.
  if (Customer* again = findLive(id)) *again = std::move(updated);
  for (qsizetype i = 0; i < salePositions.size(); ++i) state_.sales[salePositions[i]] = std::move(renamedSales[i]);
  for (qsizetype i = 0; i < paymentPositions.size(); ++i)
    state_.customerPayments[paymentPositions[i]] = std::move(renamedPayments[i]);
  state_.notifyPartyListChanged();
  state_.notifyCustomersChanged();
  if (!salePositions.isEmpty()) state_.notifySalesChanged();
  state_.requestCloudSync();
}

// ---- Deleting ----

Task<> CustomerOperations::deleteCustomerCascade(QString customerId, std::optional<WriteContext> within) {
  const QString id = customerId.trimmed();
  WriteFrame& frame = state_.writes();
  StaffRule staffRule = [this, &frame, id]() -> std::optional<EngineWrite> {
    Customer* held = findLive(id);
    if (!held || !frame.requireEmployeeOwnershipOrOwner(*held, QStringLiteral("customer"))) return std::nullopt;
    // The callbacks look the customer up each time instead of keeping the pointer found above,
    // which may no longer be valid when they run.
    std::function<Customer*()> find = [this, id] { return findLive(id); };
    std::function<void(Customer&)> save = [this](Customer& c) { state_.storage().upsertCustomer(c); };
    std::function<void()> notify = [this] { state_.notifyPartyListChanged(); };
    // The staff rule builds a customer.review request, not the customer.delete command made below.
    return frame.pendingDeleteRequest<Customer>(QStringLiteral("customer.review"), QStringLiteral("customer:") + id,
                                                find, save, notify);
  };
  OrderedJsonObject payload;
  payload.insert(QStringLiteral("customerId"), customerId);
  payload.insert(QStringLiteral("forceCascade"), false);
  LocalStep step = [this, id](WriteContext write) { return deleteLocal(std::move(write), id); };
  EngineWrite command{.commandType = QStringLiteral("customer.delete"),
                      .payload = std::move(payload),
                      .touchedEntities = {QStringLiteral("customer:") + customerId},
                      .localStep = std::move(step)};
  co_await frame.submit(std::move(within), std::move(command), std::move(staffRule));
}

Task<> CustomerOperations::deleteLocal(WriteContext write, QString customerId) {
  state_.writes().requirePermission(PermissionKeys::kCustomersDelete);
  if (customerId.isEmpty()) co_return;
  // Sales and assigned customers block the delete; only the customer's separate payments are
  // deleted along with it.
  if (const std::optional<QString> refusal = checkCanDeleteCustomer(customerId)) throw ArgumentError(*refusal);
  Customer* held = findLive(customerId);
  if (!held) co_return;
  const DateTime now = DateTime::now();
  Customer deleted = *held;
  markSoftDeleted(deleted, now);
  QList<qsizetype> positions;
  QList<CustomerPayment> payments;
  for (qsizetype i = 0; i < state_.customerPayments.size(); ++i) {
    const CustomerPayment& payment = state_.customerPayments[i];
    // Payments deleted earlier are passed over, so this delete does not mark them a second time.
    if (payment.deleted || payment.customerId != customerId) continue;
    CustomerPayment gone = payment;
    markSoftDeleted(gone, now);
    positions.append(i);
    payments.append(std::move(gone));
  }
  // The customer and the payments share one commit and one time, so they are recorded as one
  // deletion.
  write.commit([&] {
    for (const CustomerPayment& payment : payments) state_.storage().upsertCustomerPaymentEntry(payment);
    state_.storage().upsertCustomer(deleted);
  });
  *findLive(customerId) = std::move(deleted);
  for (qsizetype i = 0; i < positions.size(); ++i) state_.customerPayments[positions[i]] = std::move(payments[i]);
  state_.notifyPartyListChanged();
  state_.notifyCustomersChanged();
  state_.requestCloudSync();
}

// ---- Review decisions ----

Task<> CustomerOperations::restoreCustomer(QString customerId) {
  requireReviewDecisionRights(session_, state_);
  std::function<Customer*()> find = [this, customerId] { return findAny(customerId); };
  std::function<void(Customer&)> save = [this](Customer& c) { state_.storage().upsertCustomer(c); };
  std::function<void()> notify = [this] { state_.notifyPartyListChanged(); };
  co_await state_.writes().restoreEntityPending<Customer>(std::nullopt, find, save, notify);
}

Task<> CustomerOperations::revertCustomerEdit(QString customerId) {
  // restoreCustomer checks the same rights, but only at the end; the check is needed here too,
  // before the update changes anything.
  requireReviewDecisionRights(session_, state_);
  const Customer* held = findAny(customerId);
  if (!held) co_return;
  // Decoded before the first change, so a snapshot that cannot be read throws while the edit is
  // still intact. The values are copied out because the held pointer must not be used after the
  // await below.
  const QJsonObject snapshotRow =
      WriteFrame::decodeSnapshotOrThrow(held->preEditSnapshotJson, QStringLiteral("customer"));
  const Customer snapshot = decodeRow<Customer>(snapshotRow);
  // Going through the ordinary update also puts the old name back on the customer's sales and
  // payments. For an edit from "Ann" to "Anna", they read "Ann" again. No agent name is passed, so
  // this call leaves the agent alone.
  co_await updateCustomer(customerId, snapshot.name, snapshot.phone);
  // The snapshot holds the agent's id, while updateCustomer takes a name, so the id is set
  // directly on the row, found afresh after the await.
  if (Customer* again = findAny(customerId)) again->agentId = snapshot.agentId;
  co_await restoreCustomer(customerId);
}
