#pragma once

// The owner's customers: wholesale customers (optionally brought by an agent), retail customers
// (who also serve as agents) and the walk-in customer "RETAIL", which has no record. A name
// belongs to at most one live customer (compared exactly); agent names are compared ignoring
// case. A rename is carried over to the customer's sales and payments; agents are linked by id.
//
// A staff user may change only the customers they created: an edit becomes a pending edit, a
// delete a review request ("customer.review"). Restoring and reverting are the owner's or an
// admin's decisions.

#include "async/task.h"
#include "records/customer.h"
#include "sync/write_context.h"

#include <QList>
#include <QString>
#include <functional>
#include <vector>
#include <memory>
#include <optional>

class AppState;
class StateSession;

// Customers in a list's order, held without copying them: the state's list as it was when read
// (implicitly shared, so it stays whole whatever the state does next) and the positions of the
// listed ones in it.
struct CustomerListing {
  QList<Customer> all;
  std::vector<qsizetype> order;

  qsizetype size() const { return qsizetype(order.size()); }
  const Customer& operator[](qsizetype row) const { return all[order[std::size_t(row)]]; }
};

class CustomerOperations {
public:
  CustomerOperations(AppState& state, const StateSession& session) : state_(state), session_(session) {}

  // ---- Writes ("customers.create", "customers.update", "customers.delete" in the local step) ----

  Task<> addCustomer(QString name, QString phone, std::optional<QString> agentName,
                     std::optional<WriteContext> within = std::nullopt);
  // Returns the new retail customer; a StateError when the write produced none.
  Task<Customer> addRetailCustomer(QString name, QString phone, std::optional<WriteContext> within = std::nullopt);
  // `agentName` none keeps the agent link; an empty one removes it. A blank name or an unknown id
  // changes nothing.
  Task<> updateCustomer(QString customerId, QString name, QString phone,
                        std::optional<QString> agentName = std::nullopt,
                        std::optional<WriteContext> within = std::nullopt);
  // Soft-deletes the customer and its live separate payments; refused while sales or assigned
  // customers name it.
  Task<> deleteCustomerCascade(QString customerId, std::optional<WriteContext> within = std::nullopt);
  // Ends the customer's review; `deleted` stays as it is.
  Task<> restoreCustomer(QString customerId);
  // Brings back the name, phone and agent of the pre-edit snapshot and ends the review.
  Task<> revertCustomerEdit(QString customerId);

  // ---- Reads ----

  bool customerExists(const QString& name) const;
  // The refusal message of a delete, or none when the customer may go.
  std::optional<QString> checkCanDeleteCustomer(const QString& customerId) const;
  QList<Customer> getWholesaleCustomers() const;
  // The same customers without copying one: what a list of thousands holds while it shows.
  CustomerListing wholesaleListing() const;
  QList<Customer> getRetailCustomers() const;
  QList<Customer> getAgentCustomers(const QString& agentId) const;
  std::optional<QString> agentNameForCustomer(const QString& customerId) const;
  // The first live customer with this id (exact), or null.
  const Customer* liveCustomer(const QString& customerId) const;

private:
  // The agent a name resolves to: an existing retail customer's id, a retail customer to create
  // with the write, or none.
  struct AgentChoice {
    std::optional<QString> agentId{};
    std::optional<Customer> newAgent{};
  };
  AgentChoice resolveAgent(const std::optional<QString>& agentName, const QString& customerName) const;
  // Sanitises and validates a new customer's name; refuses a name already in use.
  QString acceptNewName(const std::optional<QString>& name) const;

  Task<> addLocal(WriteContext write, QString name, QString phone, std::optional<QString> agentName, bool retail,
                  std::shared_ptr<std::optional<Customer>> created);
  Task<> updateLocal(WriteContext write, QString customerId, QString name, QString phone,
                     std::optional<QString> agentName, bool stampPending);
  Task<> deleteLocal(WriteContext write, QString customerId);
  Customer* findAny(const QString& customerId);
  Customer* findLive(const QString& customerId);
  QList<Customer> sortedWhere(const std::function<bool(const Customer&)>& keep) const;
  CustomerListing sortedListingWhere(const std::function<bool(const Customer&)>& keep) const;

  AppState& state_;
  const StateSession& session_;
};
