#pragma once

// AppState: the one in-memory model of the bound owner's business data. Screens read its fields
// and its records through each area's read-only view (salesView, itemsView, purchasesView,
// expensesView, ledgerView, homeView), and listen to its change counters and settings values;
// every business write is one of its operations and runs through its write frame (write_frame.h).
//
// The state is one facade with its areas in files of their own:
//   app_state.cpp          lists, counters, caches, synchronisation requests
//   app_state_loads.cpp    loading the bound scope from the store and the derived state
//   app_state_binding.cpp  binding a user, the guest offline mode and the guest data merge
//   stock_bookkeeping.*    item keys, the stock journal, quantities from batches, the repair
//   owner_settings.*       the owner's preferences and their scope rules
//   write_frame.*          the frame every write shares (staff rule, engine, permission checks)
//   customer_*, sale_*, suggestion_memos.*  the sales side
//   home_figures.*         the home page's figures for a period
//   employee_operations.*, attendance_operations.*, salary_month_operations.*   staff and payroll
//   purchase_inventory.*   purchase rows into and out of stock
//   party_balance_book.*   what each party is owed
//   purchase_operations.*, purchase_review.*, purchase_expense_links.*   purchases
//   purchase_row_operations.*   a purchase sheet's row stored together with its stock
//   party_operations.*, party_payments.*   parties and the payments made to them
//   expense_operations.*   factory expense sheets
//   manual_item_operations.*, manual_item_deletion.cpp   items made by hand on the item page
//   pending_review_list.*  the records awaiting the owner's decision, with the actions deciding them
// Each area is a class of its own over the state and its frame, held here as a member.
//
// Loads and writes never interleave: a load waits for the write queue's turn, like a write, so it
// never replaces the lists in the middle of a write, and what it loads is one consistent picture
// of the store. A load started for one scope that gets its turn after the scope changed is
// dropped: it neither assigns its lists nor writes anything back.

#include "async/task.h"
#include "state/attendance_operations.h"
#include "state/business_lists.h"
#include "state/change_counters.h"
#include "state/customer_item_prices.h"
#include "state/customer_operations.h"
#include "state/customer_payment_operations.h"
#include "state/employee_operations.h"
#include "state/expense_operations.h"
#include "state/expenses_view.h"
#include "state/held_indexes.h"
#include "state/home_view.h"
#include "state/items_view.h"
#include "state/home_figures.h"
#include "state/ledger_records_view.h"
#include "state/manual_item_operations.h"
#include "state/owner_settings.h"
#include "state/party_balance_book.h"
#include "state/party_operations.h"
#include "state/party_payments.h"
#include "state/pending_review_list.h"
#include "state/price_lookup.h"
#include "state/purchase_expense_links.h"
#include "state/purchase_inventory.h"
#include "state/purchase_operations.h"
#include "state/purchase_review.h"
#include "state/purchase_row_operations.h"
#include "state/purchases_view.h"
#include "state/salary_month_operations.h"
#include "state/sale_operations.h"
#include "state/sales_view.h"
#include "state/session_scope.h"
#include "state/settings_values.h"
#include "state/state_session.h"
#include "state/stock_bookkeeping.h"
#include "state/suggestion_memos.h"
#include "state/write_frame.h"
#include "sync/business_mutation_engine.h"
#include "sync/mutation_session.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>

class LocalStorageService;

class AppState : public BusinessLists, public ChangeCounters, public SessionScope, public SettingsValues {
public:
  // What the state works with; every member must outlive the state.
  struct Services {
    LocalStorageService& store;
    BusinessMutationEngine& engine;
    StateSession& session;
    SyncRequests& sync;
    OwnedDataProbe& ownedData;
    ScopeSettingsLoader& scopeSettings;
    SettingsPush& settingsPush;
  };

  explicit AppState(Services services);
  AppState(const AppState&) = delete;
  AppState& operator=(const AppState&) = delete;

  // ---- Derived state ----

  // (Customer key, item id) -> the held live remembered price with that item id.
  PriceLookup customerItemPriceIndex;
  // Where the sale path finds its records in the lists above.
  HeldIndexes heldIndexes;
  // What the screens read of each area's records, some through the indexes above.
  SalesView salesView{*this, heldIndexes};
  ItemsView itemsView{*this, heldIndexes};
  PurchasesView purchasesView{*this, heldIndexes};
  ExpensesView expensesView{*this};
  LedgerRecordsView ledgerView{*this};
  HomeView homeView{*this};
  // The next sale receipt number and the next party payment receipt number.
  std::int64_t saleNumberCounter = 1;
  std::int64_t paymentNumberCounter = 1;
  // When the settings were last pulled from the backend, on the monotonic clock.
  std::optional<std::chrono::steady_clock::time_point> lastSettingsPullAt;
  // The installed version, set once by the start-up.
  QString appVersion;

  // Stock bookkeeping shared by the item, sale and purchase operations.
  StockBookkeeping stock{*this};
  // The owner's preferences behind the settings values.
  OwnerSettings settings;
  // The home page's figures.
  HomeFigures homeFigures{*this, this};
  // Staff: employees, their attendance and their monthly salary sheets.
  EmployeeOperations employeeOperations{*this};
  AttendanceOperations attendanceOperations{*this};
  SalaryMonthOperations salaryMonthOperations{*this};

  // The buying side: purchases, their rows in stock and their expense lines, parties, their
  // balances and payments, factory expense sheets.
  PurchaseInventory purchaseInventory{*this};
  PartyBalanceBook partyBalanceBook{*this};
  PurchaseExpenseLinks purchaseExpenseLinks{*this};
  PurchaseOperations purchaseOperations{*this};
  PurchaseRowOperations purchaseRows{*this};
  PurchaseReview purchaseReview{*this};
  PartyOperations partyOperations{*this};
  PartyPayments partyPayments{*this};
  ExpenseOperations expenseOperations{*this};
  // The sales side: customers, their payments and balances, remembered prices, sales, and the
  // suggestion lists of the entry forms.
  CustomerOperations customerOperations;
  CustomerPaymentOperations customerPaymentOperations;
  CustomerItemPrices priceMemory;
  SaleOperations saleOperations;
  SuggestionMemos suggestionMemos;
  // Items made by hand, and the staff changes of every kind awaiting a decision.
  ManualItemOperations manualItems;
  PendingReviewList pendingReviews;

  WriteFrame& writes() { return frame_; }
  LocalStorageService& storage() { return store_; }
  // What the home page tells the owner about the room the local data takes: from 80 % of the
  // store's size limit on, how full it is and what to do before it is full; nothing below.
  std::optional<QString> storageRoomNotice();

  // ---- Loads (app_state_loads.cpp) ----

  // The start-up load of the bound scope: every list, then the derived state. Errors are dropped,
  // except those of a damaged file (a page or a row that cannot be read), which reach the caller.
  Task<> initializeFromStorage();
  // Reloads the lists of the bound scope (the item edit history stays as held); called after each
  // pull of a synchronisation. Errors reach the caller. Never call it from inside a write: it
  // waits for the write queue's turn.
  Task<> refreshLocalState();
  // Receipt counters, write-back of the derived state and notification, as after a load.
  Task<> refreshDerivedState();

  // Empties the in-memory data (the settings values too with `resetSettings`) and raises every
  // counter once. The scope, the bound user, the pending guest and the guest flag stay.
  void clearAllCaches(bool resetSettings = false);

  // Lets go of the rankings the forms' fields built (SuggestionMemos::letGoOfFieldRankings) once no
  // page is open; each is made again when a field next asks for it.
  void letGoOfPageCaches() { suggestionMemos.letGoOfFieldRankings(); }

  // ---- Change notification ----

  // Rebuilds the remembered-price index, then raises its counter.
  void notifyCustomerItemPricesChanged();
  void rebuildCustomerItemPriceIndex();

  // ---- Synchronisation requests ----

  void requestCloudSync() { frame_.requestCloudSync(); }
  // A synchronisation of the session's owner 3 seconds from now (none in guest mode); each call
  // schedules its own.
  void scheduleSyncAfterSave();
  QString ownerUidOrEmpty() const;

  // ---- Session binding and guest mode (app_state_binding.cpp) ----

  // Binds the user and the session's owner scope; returns at once, its reload, synchronisation and
  // guest merge run on. A blank id does nothing.
  void bindUser(const QString& userId, bool triggerSync = true);
  void unbindUser();
  // Starts the guest offline session under this computer's guest owner id, loaded; returns true.
  Task<bool> initOfflineMode();
  Task<> enableOfflineMode();
  // Sign-out while in guest mode.
  Task<> exitOfflineModeSession();
  // Part of every account sign-out.
  Task<> clearOfflineAuthorization();
  Task<> tryPendingGuestOfflineMerge();

  bool isOwnerAdminSession() const;
  bool canAssignAgents() const;

private:
  enum class LoadKind { startUp, refresh };

  // What a load found beside the lists: the batch remainders a start-up load found to repair and
  // home's all-time figures it summed over the lists it read (none of either for a refresh).
  struct LoadFindings {
    StockBookkeeping::RemainderRepairs repairs;
    std::optional<OverviewSnapshot> allTimeFigures;
  };
  // Loads and assigns the bound scope's lists under the caller's turn, read on a worker thread
  // (state/scope_reading.h); none when there is no scope or the scope changed since
  // `generation`, before or during the read.
  Task<std::optional<LoadFindings>> loadScope(LoadKind kind, std::uint64_t generation);
  // Whether the remembered prices' index is already made for the held prices (a start-up load
  // makes it beside its read) or must be made again.
  enum class PriceIndex { held, toRebuild };
  void refreshDerivedStateInTurn(PriceIndex priceIndex = PriceIndex::toRebuild);
  // refreshLocalState's body, under the caller's turn.
  Task<> refreshLocalStateInTurn(std::uint64_t generation);
  void refreshCountersFromData();
  void persistDerivedState();

  // Sets the scope and user, binds the store, and makes every load requested before a change of
  // scope stale.
  void bindScope(const std::optional<QString>& scope, const std::optional<QString>& userId);

  Task<> reloadForUserScope();
  Task<> connectToCloudFromOffline(QString guestScope, QString accountScope, QString userId);
  // Waits for the write turn and merges; the InTurn form runs under the caller's turn.
  Task<> tryMergePendingGuestOfflineData(QString ownerUid);
  Task<> mergePendingGuestOfflineDataInTurn(QString ownerUid);
  QString ensureOfflineGuestOwnerUid();
  void rememberOfflinePrincipal(const QString& userId, const QString& ownerUid);

  LocalStorageService& store_;
  BusinessMutationEngine& engine_;
  StateSession& session_;
  SyncRequests& sync_;
  OwnedDataProbe& ownedData_;
  ScopeSettingsLoader& scopeSettings_;
  WriteFrame frame_;
  // Moves with every change of scope and every clear: a load compares it before it assigns.
  std::uint64_t scopeGeneration_ = 0;
  // The context of the state's own waits: owns the one-shot timers of scheduleSyncAfterSave, so
  // none fires after the state is gone, and a load reading on a worker is abandoned with it.
  QObject waitContext_;
};
