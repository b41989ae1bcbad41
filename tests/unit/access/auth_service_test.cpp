// The auth session core: which sessions count as staff sessions, which owner a session syncs,
// and how the current user is published.

#include "access/auth_service.h"
#include "common/run_task.h"

#include "async/awaiters.h"

#include <gtest/gtest.h>

namespace {

// Includes the at sign, which the match depends on; the cases without it or with other text before
// the domain use the bare constant.
const QString kSuffix = "@" + AuthService::kStaffEmailDomain;

// One way to bring a new service into a state, with the two answers expected afterwards. An unset
// syncOwnerUid means no owner at all, which differs from an owner with an empty id.
struct SessionCase {
  const char* name;
  std::function<void(AuthService&)> session;
  bool isQRUser;
  std::optional<QString> syncOwnerUid;
};

TEST(AuthService, StaffSessionsAndTheOwnerTheySync) {
  // The lambdas below capture this by reference, so it has to outlive the table. The fields are
  // the owner, the token and the token's user id, in that order.
  const AuthService::StaffSession staff{"owner-1", "session-token", "staff-1"};
  const SessionCase cases[] = {
      {"nobody signed in", [](AuthService&) {}, false, std::nullopt},
      {"an owner",
       [](AuthService& a) {
         a.startOwnerSession({"owner-1", "o@example.com"});
       },
       false, "owner-1"},
      {"an owner without an e-mail",
       [](AuthService& a) {
         a.startOwnerSession({"owner-1", ""});
       },
       false, "owner-1"},
      {"an owner whose e-mail is on the staff domain is a staff user without an owner",
       [](AuthService& a) {
         // The address alone makes this a staff user. With no staff session to name an owner there
         // is nothing to sync, and the user's own id "u" must not take that place.
         a.startOwnerSession({"u", "x" + kSuffix});
       },
       true, std::nullopt},
      {"the staff domain in other letter case does not count",
       [](AuthService& a) {
         a.startOwnerSession({"u", "x@" + AuthService::kStaffEmailDomain.toUpper()});
       },
       false, "u"},
      {"the domain without its at sign does not count",
       [](AuthService& a) {
         a.startOwnerSession({"u", AuthService::kStaffEmailDomain});
       },
       false, "u"},
      {"a domain that merely ends like it does not count",
       [](AuthService& a) {
         // The address ends with the domain but not with the at sign and the domain, so a plain
         // suffix test on the domain would wrongly match.
         a.startOwnerSession({"u", "x@not" + AuthService::kStaffEmailDomain});
       },
       false, "u"},
      {"a staff session with any e-mail",
       [&](AuthService& a) {
         a.startStaffSession({"staff-1", "someone@example.com"}, staff);
       },
       true, "owner-1"},
      {"a staff session with an empty owner syncs the empty owner",
       [](AuthService& a) {
         // The empty owner is passed on as a set value and is not turned into an unset one.
         a.startStaffSession({"staff-1", ""}, {"", "t", ""});
       },
       true, QString("")},
      {"an owner signing in over a staff session is no staff session",
       [&](AuthService& a) {
         a.startStaffSession({"staff-1", "s@example.com"}, staff);
         // The later sign-in decides: the owner synced is owner-2, although the staff session
         // before it named owner-1.
         a.startOwnerSession({"owner-2", "o2@example.com"});
       },
       false, "owner-2"},
      {"a staff user whose session was cleared but who is still published",
       [&](AuthService& a) {
         a.startStaffSession({"staff-1", AuthService::syntheticStaffEmail("staff-1")}, staff);
         // Clearing drops the owner but leaves the user published, and the synthetic address still
         // marks that user as staff.
         a.clearStaffSession();
       },
       true, std::nullopt},
      {"signed out",
       [&](AuthService& a) {
         a.startStaffSession({"staff-1", "s@example.com"}, staff);
         a.clearStaffSession();
         // Signing out takes both steps; the case above shows the state after the first alone.
         a.publishUser(nullptr);
       },
       false, std::nullopt},
  };
  for (const SessionCase& c : cases) {
    // A new service per case, so no session or staff field carries over.
    AuthService auth;
    c.session(auth);
    EXPECT_EQ(auth.isQRUser(), c.isQRUser) << c.name;
    EXPECT_EQ(auth.syncOwnerUid(), c.syncOwnerUid) << c.name;
  }
}

TEST(AuthService, TheStaffFieldsFollowTheSessions) {
  AuthService auth;
  EXPECT_FALSE(auth.qrToken() || auth.tokenUserId() || auth.qrOwnerUid());
  // The last field is empty but given, so it must read back as an empty string, whereas after
  // clearing it is unset.
  auth.startStaffSession({"staff-1", "s@example.com"}, {"owner-1", "session-token", ""});
  EXPECT_TRUE(auth.isQrSession());
  EXPECT_EQ(auth.qrOwnerUid(), "owner-1");
  EXPECT_EQ(auth.qrToken(), "session-token");
  EXPECT_EQ(auth.tokenUserId(), "") << "kept as given";
  EXPECT_EQ(auth.currentUser()->uid, "staff-1");

  // An owner sign-in leaves the staff fields as they were.
  auth.startOwnerSession({"owner-9", "o@example.com"});
  EXPECT_FALSE(auth.isQrSession());
  // A token that is still present is therefore no sign of a staff session; isQrSession has to be
  // asked. Only clearStaffSession removes the fields.
  EXPECT_EQ(auth.qrToken(), "session-token");

  auth.clearStaffSession();
  EXPECT_FALSE(auth.isQrSession());
  EXPECT_FALSE(auth.qrToken() || auth.tokenUserId() || auth.qrOwnerUid());
  EXPECT_EQ(AuthService::syntheticStaffEmail("qr_1"), "qr_1@staff.merovane.invalid");
  EXPECT_TRUE(AuthService::isStaffEmail(AuthService::syntheticStaffEmail("qr_1")));
}

// A zero delay goes through the event loop once, which lets the waiting stream deliveries run.
Task<> nextTurn() { co_await delay(std::chrono::milliseconds(0)); }

TEST(AuthService, PublishingTellsNotifierListenersOnChangeAndStreamListenersLaterEveryTime) {
  AuthService auth;
  int notified = 0;
  QList<AuthUserPtr> streamed;
  QObject context;
  auth.currentUserChanges().addListener(&context, [&] { ++notified; });
  auth.onAuthStateChange(&context, [&](const AuthUserPtr& user) { streamed.append(user); });

  auth.startOwnerSession({"owner-1", "o@example.com"});
  EXPECT_EQ(notified, 1);
  EXPECT_TRUE(streamed.isEmpty()) << "stream listeners hear of it after the publishing step";
  auth.startOwnerSession({"owner-1", "o@example.com"});
  EXPECT_EQ(notified, 2) << "a newly built user is a change even with equal fields";
  auth.publishUser(nullptr);
  auth.publishUser(nullptr);
  EXPECT_EQ(notified, 3) << "null after null is no change";
  runTask(nextTurn());
  // Four publishing steps, two owners and two nulls, give four stream values but only three
  // notifications, since the second null changes nothing.
  ASSERT_EQ(streamed.size(), 4) << "the stream receives every value";
  EXPECT_EQ(streamed[0]->uid, "owner-1");
  // Compares the pointers: the two users have equal fields but are separate objects.
  EXPECT_NE(streamed[0], streamed[1]);
  EXPECT_FALSE(streamed[2] || streamed[3]);

  // A listener whose context is gone before the delivery hears nothing.
  auto gone = std::make_unique<QObject>();
  int late = 0;
  auth.onAuthStateChange(gone.get(), [&](const AuthUserPtr&) { ++late; });
  auth.startOwnerSession({"owner-2", ""});
  // The context goes after the publishing step but before the delivery, the interval in which a
  // late call would reach a dead object.
  gone.reset();
  runTask(nextTurn());
  EXPECT_EQ(late, 0);
  // The first listener's context is still alive, so it receives the fifth value; this shows that
  // the delivery did take place.
  EXPECT_EQ(streamed.size(), 5);
}

}  // namespace
