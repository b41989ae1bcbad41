/*
 * Gives each test a fresh store, identity service and engine. A test wraps a local step in a
 * command, submits it to the engine, and then reads the results back from the store through rows()
 * and party().
 */
#pragma once

// A mutation engine over a real store in a temporary folder, with the session and the
// synchronisation answered by the test.

#include "async/spawn.h"
#include "common/fake_session.h"
#include "common/run_task.h"
#include "common/temp_store.h"
#include "records/business_mutation_outbox.h"
#include "records/party.h"
#include "store/device_identity_service.h"
#include "sync/business_mutation_engine.h"

#include <QJsonDocument>
#include <QJsonObject>

class EngineTest : public TempStoreTest {
protected:
  void SetUp() override {
    TempStoreTest::SetUp();
    store().init();
    identity = std::make_unique<DeviceIdentityService>(store(), [] { return QStringLiteral("Till"); });
    engine = std::make_unique<BusinessMutationEngine>(store(), *identity, session, sync);
  }
  void TearDown() override {
    // Reverse order of SetUp: the engine was built on the identity service and the store, so it
    // goes first and the store last.
    engine.reset();
    identity.reset();
    TempStoreTest::TearDown();
  }

  // A local step that stores a party with this id in the write's one commit.
  LocalStep savingParty(const QString& partyId) {
    // Captures the fixture, so the step must not be run after the test has ended.
    return [this, partyId](WriteContext context) { return saveParty(std::move(context), &store(), partyId); };
  }
  // The parameters are values because a coroutine keeps its own copies of them; a reference could
  // dangle once the step's lambda is gone.
  static Task<> saveParty(WriteContext context, LocalStorageService* store, QString partyId) {
    Party party = Party::create(QStringLiteral("Party ") + partyId, QString(), partyId);
    context.commit([&] { store->upsertParty(party); });
    co_return;
  }

  BusinessMutationCommand command(const QString& type, const QStringList& touched, LocalStep step,
                                  std::optional<QString> owner = QStringLiteral("owner-1")) {
    BusinessMutationCommand c;
    c.type = type;
    c.touchedEntities = touched;
    c.ownerUid = std::move(owner);
    c.apply = std::move(step);
    return c;
  }

  QList<BusinessMutationOutbox> rows() { return store().findAll<BusinessMutationOutbox>({}); }
  std::optional<Party> party(const QString& id) { return store().getByKey<Party>(id); }
  static QJsonObject payloadOf(const BusinessMutationOutbox& row) {
    return QJsonDocument::fromJson(row.payloadJson.toUtf8()).object();
  }

  // Declared before the engine, which is handed both, so they are destroyed after it.
  FakeSession session;
  RecordingSync sync;
  std::unique_ptr<DeviceIdentityService> identity;
  std::unique_ptr<BusinessMutationEngine> engine;
};
