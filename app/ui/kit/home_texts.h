/*
 * Holds the home page's wording as constants, from the sign-in form and the logout questions to
 * the headings, empty states and notices. Being inline, each is one object for the whole program,
 * however many files include the header. Some are copied from the session and error texts, and the
 * rest are literals built in at compile time.
 */
#pragma once

// The home page's own texts, shown exactly as written here.

#include "flows/error_texts.h"
#include "flows/session_texts.h"

#include <QString>

namespace HomeTexts {
// These six take their wording from the session and error texts, so a change made there shows here
// too.
inline const QString kEnterEmailAndPassword = SessionTexts::kEnterEmailAndPassword;
inline const QString kUnableToSignIn = ErrorTexts::kUnableToSignIn;
inline const QString kUnableToStartOffline = SessionTexts::kUnableToStartOffline;
inline const QString kLogoutFailed = SessionTexts::kLogoutFailed;
inline const QString kSynced = SessionTexts::kSynced;
inline const QString kSyncFailed = SessionTexts::kSyncFailed;
// Quotes the choices by name: "Cloud Sync Login" is kCloudSyncLogin word for word, and "Offline
// App" is part of kUseOffline. Reword them together, or the message points at a button nobody can
// find.
inline const QString kChooseHowToWork = QStringLiteral("Choose Offline App or Cloud Sync Login to continue.");
inline const QString kNoAccess = QStringLiteral("You do not have access to this screen.");

inline const QString kLogOut = QStringLiteral("Log Out");
inline const QString kCancel = QStringLiteral("Cancel");
// The two logout questions make different promises: offline, the data stays on this device; with a
// cloud account, the synced data stays in the cloud. Whatever logging out does has to keep to
// them.
inline const QString kLogoutOffline = QStringLiteral(
    "Exit the offline session and return to the start screen? Your local data stays saved on this device.");
inline const QString kLogoutCloud =
    QStringLiteral("Log out of your cloud account on this device? Your synced data stays safe in the cloud.");

inline const QString kCloudSyncLogin = QStringLiteral("Cloud Sync Login");
inline const QString kLoginIsOptional =
    QStringLiteral("Login is only needed for cloud sync. You can use the offline app without an account.");
inline const QString kEmail = QStringLiteral("Email");
inline const QString kPassword = QStringLiteral("Password");
inline const QString kLogIn = QStringLiteral("Log In");
inline const QString kSignUp = QStringLiteral("No account? Sign Up");
inline const QString kOr = QStringLiteral("or");
inline const QString kUseOffline = QStringLiteral("Use Offline App");
inline const QString kScanQr = QStringLiteral("Scan QR / enter code");

inline const QString kNewAccount = QStringLiteral("New Account");
// Ends in a colon, so the contact details have to follow it.
inline const QString kContactToCreate = QStringLiteral("To create an account, please contact:");
inline const QString kOk = QStringLiteral("OK");

inline const QString kOffline = QStringLiteral("Offline");
inline const QString kTest = QStringLiteral("TEST");
inline const QString kSync = QStringLiteral("Sync");
// Spelled as one word, unlike kLogOut; the two are separate texts and changing one leaves the
// other.
inline const QString kLogout = QStringLiteral("Logout");
inline const QString kQuickActions = QStringLiteral("Quick Actions");
inline const QString kOverview = QStringLiteral("Overview");
inline const QString kRecentActivity = QStringLiteral("Recent Activity");
inline const QString kNoRecentActivity = QStringLiteral("No recent activity");
inline const QString kSeeMore = QStringLiteral("See More");
// The space at the end is part of the text, so a name joined straight on reads "Retail: Name".
inline const QString kRetailHeading = QStringLiteral("Retail: ");
inline const QString kTotalSale = QStringLiteral("Total Sale");
inline const QString kPending = QStringLiteral("Pending");
inline const QString kAddSale = QStringLiteral("Add Sale");
inline const QString kAddSaleHint = QStringLiteral("Open your retail row and add a new sale.");
inline const QString kNoRetailActivity = QStringLiteral("No activity yet for this retail row.");
// Ends without a space: joined with 12 it reads "Receipt #12".
inline const QString kReceiptPrefix = QStringLiteral("Receipt #");
// Ends in the "v" of the version, so only the bare number is joined on: 2.1 gives "to v2.1".
inline const QString kUpdatedTo = QStringLiteral("App updated successfully to v");

// The number of modules is written out in the sentence, so it has to be changed by hand if that
// number changes.
inline const QString kStaffWithoutModules = QStringLiteral(
    "This QR role does not include any Home module access yet. Ask your administrator to grant at least one of the "
    "six access modules.");
inline const QString kAccountBeingSetUp =
    QStringLiteral("Your account is still being set up. If this persists, pull down to refresh or sign in again.");
}  // namespace HomeTexts
