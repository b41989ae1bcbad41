/*
 * Checks the gateway's object storage and its body limits over HTTP. Most requests go through
 * small helpers that upload, list and pull names out of an answer, and tests confirm a refusal by
 * downloading or listing afterwards, not by the status alone. Owners are signed up per test and
 * write below a folder named after their uid, which keeps the stamps of one test apart from those
 * of another. The releases bucket is shared, so tests that write there replace a fixed name or use
 * a fresh one. Large uploads use a socket directly, so that a body can be paused part way.
 */
#include "gateway_test_client.h"

#include <QTcpSocket>
#include <QUuid>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Keeps the order of the answer, so comparing the result with a list also checks sorting. An entry
// without a name gives an empty string and still counts.
QStringList names(const HttpAnswer& answer) {
  QStringList out;
  for (const QJsonValue v : answer.array()) out.append(v.toObject().value("name").toString());
  return out;
}

// The token is the given owner's but the path is the caller's choice, which lets the permission
// tests aim at another owner's folder.
HttpAnswer upload(const Owner& owner, const QString& name, const QByteArray& bytes, const Headers& extra = {}) {
  Headers headers{{"Content-Type", "image/png"}};
  headers += extra;
  return call("POST", "/storage/v1/object/stamps/" + name, owner.accessToken, bytes, headers);
}

// Asks for ascending names, so the exact list comparisons in the tests have one right order.
HttpAnswer list(const Owner& owner, const QString& prefix) {
  return call("POST", "/storage/v1/object/list/stamps", owner.accessToken,
              QJsonDocument(QJsonObject{{"prefix", prefix},
                                        {"limit", 100},
                                        {"offset", 0},
                                        {"sortBy", QJsonObject{{"column", "name"}, {"order", "asc"}}}})
                  .toJson());
}

TEST(GatewayStorage, UploadListDownloadAndRemoveStamps) {
  const Owner owner = signUpOwner();
  const QString folder = owner.uid + "/stamps";
  HttpAnswer answer = upload(owner, folder + "/stamp_1_ab.png", "first image");
  ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
  EXPECT_EQ(answer.object().value("Key").toString(), "stamps/" + folder + "/stamp_1_ab.png");
  ASSERT_EQ(upload(owner, folder + "/stamp_2_cd.png", "second image").status, 200);

  // Without x-upsert the second upload must change nothing; the size check further down would
  // notice if it had.
  answer = upload(owner, folder + "/stamp_1_ab.png", "again");
  EXPECT_EQ(answer.status, 409) << "an existing object is replaced only with x-upsert";
  ASSERT_EQ(upload(owner, folder + "/stamp_1_ab.png", "replaced", {{"x-upsert", "true"}}).status, 200);

  answer = list(owner, folder);
  ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
  EXPECT_EQ(names(answer), (QStringList{"stamp_1_ab.png", "stamp_2_cd.png"}));
  const QJsonObject metadata = answer.array()[0].toObject().value("metadata").toObject();
  // Eight is the length of "replaced". The first upload had 11 bytes and the refused "again" has
  // 5, so the metadata must follow the last accepted upload.
  EXPECT_EQ(metadata.value("size").toInt(), 8);
  EXPECT_EQ(metadata.value("mimetype").toString(), "image/png");
  // One level up, the two files collapse into a single entry for their folder.
  EXPECT_EQ(names(list(owner, owner.uid)), QStringList{"stamps"}) << "sub-folders are listed as folders";

  answer = call("GET", "/storage/v1/object/public/stamps/" + folder + "/stamp_1_ab.png", {});
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, "replaced");

  answer =
      call("DELETE", "/storage/v1/object/stamps", owner.accessToken,
           QJsonDocument(QJsonObject{{"prefixes", QJsonArray{folder + "/stamp_1_ab.png", folder + "/missing.png"}}})
               .toJson());
  ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
  // The answer names only what was really removed: missing.png was asked for too, and is left out
  // without failing the request.
  EXPECT_EQ(names(answer), QStringList{folder + "/stamp_1_ab.png"});
  EXPECT_EQ(names(list(owner, folder)), QStringList{"stamp_2_cd.png"});
  EXPECT_EQ(call("GET", "/storage/v1/object/public/stamps/" + folder + "/stamp_1_ab.png", {}).status, 404);
}

TEST(GatewayStorage, PathsThatLeaveTheBucketAreRefused) {
  const Owner owner = signUpOwner();
  const QByteArray folder = "/storage/v1/object/stamps/" + owner.uid.toUtf8() + "/stamps/";
  // The folder lies two levels below the bucket's root, so three ".." steps end above the bucket,
  // while the two in "..%2F..%2F" reach only its root and are refused as well. %2e, %2F, %5C and
  // %00 stand for a dot, a slash, a backslash and a NUL, so the check has to hold for the decoded
  // path. Empty and "." segments are refused even where they would stay inside the folder, and so
  // is a path ending at the folder with no file name.
  const QList<QByteArray> uploads = {
      folder + "../../../escape.png",
      folder + "%2e%2e/%2e%2e/%2e%2e/escape.png",
      folder + "..%2F..%2Fescape.png",
      folder + "a%5Cb.png",
      folder + "a%00b.png",
      folder + "a//b.png",
      folder + "./a.png",
      folder,
      "/storage/v1/object/stamps//etc/passwd",
      "/storage/v1/object/../stamps/" + owner.uid.toUtf8() + "/stamps/x.png",
  };
  for (const QByteArray& path : uploads)
    EXPECT_EQ(rawStatus("POST", path, owner.accessToken, "x"), 400) << path.toStdString();
  // The expected 400 differs from the 404 of an unknown object: these paths are rejected as paths
  // instead of being looked up.
  for (const QByteArray& path : {QByteArray("/storage/v1/object/public/stamps/../../jwt_secret"),
                                 QByteArray("/storage/v1/object/public/stamps/%2e%2e/%2e%2e/%2e%2e/jwt_secret"),
                                 QByteArray("/storage/v1/object/public/../jwt_secret")})
    EXPECT_EQ(rawStatus("GET", path, {}), 400) << path.toStdString();
  // Here the path travels in the JSON body, not in the URL, so removal has to apply the same rule
  // to each prefix it is given.
  const QByteArray removal =
      QJsonDocument(QJsonObject{{"prefixes", QJsonArray{owner.uid + "/stamps/../../x"}}}).toJson();
  EXPECT_EQ(rawStatus("DELETE", "/storage/v1/object/stamps", owner.accessToken, removal), 400);
  EXPECT_EQ(names(list(owner, owner.uid)).size(), 0) << "nothing was stored";
}

TEST(GatewayStorage, AnOwnerWritesOnlyInItsOwnFolder) {
  const Owner owner = signUpOwner();
  const Owner other = signUpOwner();
  ASSERT_EQ(upload(owner, owner.uid + "/stamps/mine.png", "mine").status, 200);
  EXPECT_EQ(upload(other, owner.uid + "/stamps/theirs.png", "x").status, 403);
  // x-upsert permits replacing an object but gives no right to the folder; without that order of
  // checks, the header would let one owner overwrite another's stamp.
  EXPECT_EQ(upload(other, owner.uid + "/stamps/mine.png", "x", {{"x-upsert", "true"}}).status, 403);
  const HttpAnswer removal =
      call("DELETE", "/storage/v1/object/stamps", other.accessToken,
           QJsonDocument(QJsonObject{{"prefixes", QJsonArray{owner.uid + "/stamps/mine.png"}}}).toJson());
  // Removing another owner's file shows up as an empty list of removed objects, so the download
  // that follows is what proves the file survived.
  EXPECT_EQ(removal.array().size(), 0);
  EXPECT_EQ(call("GET", "/storage/v1/object/public/stamps/" + owner.uid + "/stamps/mine.png", {}).body, "mine");
  // A token that cannot be verified gives 401, whereas the valid token of a different owner gave
  // 403 above.
  EXPECT_EQ(call("POST", "/storage/v1/object/stamps/" + owner.uid + "/stamps/x.png", "bad.token.here", "x").status,
            401);
}

// Nothing is uploaded here: the manifest and the font must already be in the bucket when the test
// starts. The requests carry no key, so these files are readable by everyone.
TEST(GatewayStorage, ReleaseFilesArePublished) {
  HttpAnswer answer = call("GET", "/storage/v1/object/public/releases/version.json", {});
  ASSERT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, publishedManifest());
  answer = call("GET", "/storage/v1/object/public/releases/fonts/jameel-noori-nastaleeq.ttf", {});
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body.size(), 1000);
  EXPECT_EQ(call("GET", "/storage/v1/object/public/releases/missing.json", {}).status, 404);
}

// Unlike list(), this leaves the token to the caller, so the same query can be sent as anonymous,
// as an owner or as the service.
QByteArray listBody(const QString& prefix) {
  return QJsonDocument(QJsonObject{{"prefix", prefix}, {"limit", 100}}).toJson();
}

// Returns a reference into the answer, which therefore has to outlive the result; the static empty
// array gives the not-found case something lasting to refer to. The first match wins, and an
// absent header looks the same as an empty one.
const QByteArray& headerValue(const HttpAnswer& answer, const QByteArray& name) {
  static const QByteArray none;
  for (const auto& [key, value] : answer.headers)
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  return none;
}

// Folder names are owner uids: nobody but the owner (or the service) lists below them.
TEST(GatewayStorage, ListingNeedsAnOwnerAndStaysInItsFolder) {
  const Owner owner = signUpOwner();
  const Owner other = signUpOwner();
  ASSERT_EQ(upload(owner, owner.uid + "/stamps/mine.png", "mine").status, 200);
  struct Case {
    const char* what;
    QByteArray token;
    QString prefix;
  };
  // The last case guards against comparing uids as plain text: other.uid + "x" starts with
  // other.uid, yet it names a different folder, so the match must end at a whole path segment.
  const QList<Case> refused = {
      {"anonymous, every folder", gatewayBackend().anonKey, ""},
      {"anonymous, an owner's folder", gatewayBackend().anonKey, owner.uid},
      {"an owner, every folder", other.accessToken, ""},
      {"an owner, another owner's folder", other.accessToken, owner.uid + "/stamps"},
      {"an owner, a folder sharing its uid as a prefix", other.accessToken, other.uid + "x"},
  };
  for (const Case& c : refused) {
    const HttpAnswer answer = call("POST", "/storage/v1/object/list/stamps", c.token, listBody(c.prefix));
    EXPECT_EQ(answer.status, 403) << c.what << ": " << answer.body.toStdString();
    EXPECT_FALSE(answer.body.contains(owner.uid.toUtf8())) << c.what;
  }
  EXPECT_EQ(names(list(owner, owner.uid + "/stamps")), QStringList{"mine.png"});
  // The counterpart to the refusals: the same empty prefix succeeds for the service role, so it
  // was the caller that was refused and not the query.
  const HttpAnswer service =
      call("POST", "/storage/v1/object/list/stamps", gatewayBackend().serviceRoleKey, listBody(""));
  EXPECT_EQ(service.status, 200);
  EXPECT_TRUE(names(service).contains(owner.uid));
  // Reads stay public by exact path.
  EXPECT_EQ(call("GET", "/storage/v1/object/public/stamps/" + owner.uid + "/stamps/mine.png", {}).body, "mine");
}

TEST(GatewayStorage, UploadTypesAreCheckedAndServedSafely) {
  const Owner owner = signUpOwner();
  const QString folder = owner.uid + "/stamps/";
  struct Case {
    const char* what;
    QByteArray contentType;
    int status;
  };
  // 400 is for a value that is not a well-formed type, 415 for one that is not accepted in this
  // bucket. The explicit length of 10 is the nine characters of image/png plus the control byte.
  const QList<Case> cases = {
      {"a header smuggled after a carriage return", "image/png\rSet-Cookie: a=b", 400},
      {"a control character", QByteArray("image/png\x01", 10), 400},
      {"no subtype", "image", 400},
      {"HTML in the stamps bucket", "text/html", 415},
      {"SVG (scripts) in the stamps bucket", "image/svg+xml", 415},
      {"no type in the stamps bucket", "", 415},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case has its own object name, so the 404 check below cannot be confused by another
    // case. All names end in .png, which shows that the extension does not rescue a refused type.
    const QString name = folder + "refused_" + QString::number(++n) + ".png";
    const HttpAnswer answer =
        callFrom(QHostAddress::LocalHost, "POST", "/storage/v1/object/stamps/" + name, owner.accessToken,
                 "<script>alert(1)</script>", {{"Content-Type", c.contentType}});
    EXPECT_EQ(answer.status, c.status) << c.what << ": " << answer.body.toStdString();
    EXPECT_EQ(call("GET", "/storage/v1/object/public/stamps/" + name, {}).status, 404) << c.what;
  }

  // Accepted types are stored without their parameters and served with sniffing off; only
  // images show inline.
  ASSERT_EQ(upload(owner, folder + "ok.png", "png bytes", {{"Content-Type", "IMAGE/PNG; charset=x"}}).status, 200);
  HttpAnswer served = call("GET", "/storage/v1/object/public/stamps/" + folder + "ok.png", {});
  // Compared byte for byte, so neither the capitals nor the charset parameter sent with the upload
  // may come back.
  EXPECT_EQ(headerValue(served, "Content-Type"), "image/png");
  EXPECT_EQ(headerValue(served, "X-Content-Type-Options"), "nosniff");
  EXPECT_TRUE(headerValue(served, "Content-Disposition").isEmpty());

  // The type refused in the stamps bucket is accepted in this one from the service role. The name
  // is fixed and the file is not removed, so x-upsert is what lets the test run again on the same
  // backend.
  ASSERT_EQ(call("POST", "/storage/v1/object/releases/page.html", gatewayBackend().serviceRoleKey, "<html></html>",
                 {{"Content-Type", "text/html"}, {"x-upsert", "true"}})
                .status,
            200);
  served = call("GET", "/storage/v1/object/public/releases/page.html", {});
  EXPECT_EQ(served.status, 200);
  EXPECT_EQ(headerValue(served, "X-Content-Type-Options"), "nosniff");
  EXPECT_TRUE(headerValue(served, "Content-Disposition").startsWith("attachment")) << "HTML must download, not render";
}

// The permission check comes before the body: a refused upload is answered from its head, and
// leaves no folder that would later stand in the owner's way.
TEST(GatewayStorage, RefusedUploadsReadNoBodyAndLeaveNothingBehind) {
  const Owner owner = signUpOwner();
  const Owner intruder = signUpOwner();
  // The intruder's path uses taken.png as a folder. If the gateway made parent folders before
  // checking permission, that folder would remain and the owner could not store a file under the
  // same name.
  const QString blocked = owner.uid + "/stamps/taken.png";
  EXPECT_EQ(upload(intruder, blocked + "/inner.png", "x").status, 403);
  EXPECT_EQ(upload(owner, blocked, "the real stamp").status, 200) << "a refused upload left a folder behind";
  EXPECT_EQ(call("GET", "/storage/v1/object/public/stamps/" + blocked, {}).body, "the real stamp");

  constexpr qint64 k300MB = 300LL * 1024 * 1024;
  const Headers intruderHeaders{{"apikey", gatewayBackend().anonKey},
                                {"Authorization", "Bearer " + intruder.accessToken},
                                {"Content-Type", "image/png"}};
  // The declared size is over the limit too, as the owner's identical request below shows with
  // 413, so getting 403 here means that permission is judged before size.
  EXPECT_EQ(statusBeforeBody("POST", "/storage/v1/object/stamps/" + owner.uid.toUtf8() + "/stamps/big.png",
                             intruderHeaders, k300MB),
            403);
  const Headers ownerHeaders{{"apikey", gatewayBackend().anonKey},
                             {"Authorization", "Bearer " + owner.accessToken},
                             {"Content-Type", "image/png"}};
  EXPECT_EQ(statusBeforeBody("POST", "/storage/v1/object/stamps/" + owner.uid.toUtf8() + "/stamps/huge.png",
                             ownerHeaders, k300MB),
            413)
      << "a stamp is far smaller";
  // Ten bytes is well within the limit, which leaves the object stored above as the only ground
  // for refusal. The 409 has to come from the head alone, before the body is sent.
  EXPECT_EQ(statusBeforeBody("POST", "/storage/v1/object/stamps/" + owner.uid.toUtf8() + "/stamps/taken.png",
                             ownerHeaders, 10),
            409)
      << "an existing object without x-upsert";
  EXPECT_EQ(names(list(owner, owner.uid + "/stamps")), QStringList{"taken.png"});
}

// Sends a body of the given size from a generator, never holding more than one piece of it.
bool sendGenerated(QTcpSocket& socket, qint64 size) {
  const QByteArray piece(1024 * 1024, 'z');
  for (qint64 sent = 0; sent < size;) {
    // The last piece may be shorter: 2.5 MiB goes out as 1, 1 and 0.5 MiB. A size of zero skips
    // the loop.
    const qint64 n = std::min<qint64>(piece.size(), size - sent);
    if (socket.write(piece.constData(), n) != n) return false;
    sent += n;
    // write() only queues data in the socket, so without this wait the whole body would pile up in
    // memory. The queue may reach 5 MiB after a write and is brought down to 4 MiB before the next
    // one.
    while (socket.bytesToWrite() > 4 * piece.size())
      if (!socket.waitForBytesWritten(10000)) return false;
  }
  // Empties the queue before reporting success; otherwise up to 4 MiB could still be unsent while
  // the caller believes that the whole part has gone out.
  while (socket.bytesToWrite() > 0)
    if (!socket.waitForBytesWritten(10000)) return false;
  return true;
}

// Bodies are bounded per route from the head, and a large admitted body arrives piecewise:
// while one upload is half sent, other callers are answered.
TEST(GatewayLimits, OversizedBodiesAreRefusedAndLargeUploadsDoNotStallOthers) {
  constexpr qint64 k200MB = 200LL * 1024 * 1024;
  const Headers anonymous{{"apikey", gatewayBackend().anonKey}, {"Content-Type", "application/json"}};
  EXPECT_EQ(statusBeforeBody("POST", "/rest/v1/rpc/claim_otp_code", anonymous, k200MB), 413);
  // The slow-client tests declare 64 MiB on this route and get as far as a time-out, so its limit
  // lies somewhere from there to below 200 MiB.
  EXPECT_EQ(statusBeforeBody("POST", "/rest/v1/rpc/push_owner_delta", anonymous, k200MB), 413);
  EXPECT_EQ(statusBeforeBody("POST", "/rest/v1/parties", anonymous, k200MB), 413);
  EXPECT_EQ(statusBeforeBody("POST", "/auth/v1/signup", anonymous, k200MB), 413);

  // A client that waits for leave to send (curl does for large files) is told to go on.
  const Headers service{{"apikey", gatewayBackend().serviceRoleKey},
                        {"Authorization", "Bearer " + gatewayBackend().serviceRoleKey},
                        {"Content-Type", "application/octet-stream"},
                        {"Expect", "100-continue"}};
  // 100 is an interim status that invites the body; it may be sent only once the head has passed
  // the checks, as a refusal would have to come in its place.
  EXPECT_EQ(statusBeforeBody("POST", "/storage/v1/object/releases/continue.bin", service, 10), 100);

  const QUrl url(gatewayBackend().url);
  QTcpSocket uploader;
  uploader.connectToHost(url.host(), quint16(url.port()));
  ASSERT_TRUE(uploader.waitForConnected(5000));
  // A fresh name per run keeps the upload from meeting an existing object, which would be answered
  // 409 without x-upsert.
  const QByteArray name = "large-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8() + ".bin";
  uploader.write("POST /storage/v1/object/releases/" + name + " HTTP/1.1\r\nHost: " + url.authority().toUtf8() +
                 "\r\napikey: " + gatewayBackend().serviceRoleKey + "\r\nAuthorization: Bearer " +
                 gatewayBackend().serviceRoleKey + "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                 QByteArray::number(k200MB) + "\r\n\r\n");
  ASSERT_TRUE(sendGenerated(uploader, k200MB / 4));

  // The upload is a quarter sent and waits for the rest: a small request is answered meanwhile.
  const HttpAnswer small = call("GET", "/storage/v1/object/public/releases/version.json", {});
  EXPECT_EQ(small.status, 200);
  EXPECT_EQ(small.body, publishedManifest());
  EXPECT_EQ(uploader.bytesAvailable(), 0) << "the upload must not be answered before its body is complete";

  // The two parts, 50 and 150 MiB, must add up to exactly the declared Content-Length; with fewer
  // bytes the gateway would go on waiting for the rest.
  ASSERT_TRUE(sendGenerated(uploader, k200MB - k200MB / 4));
  // Reading stops at the blank line that ends the response head. A time-out or a closed connection
  // also ends the loop, and the check below then fails and prints what had arrived.
  QByteArray answer;
  while (!answer.contains("\r\n\r\n") && uploader.waitForReadyRead(30000)) answer += uploader.readAll();
  EXPECT_TRUE(answer.startsWith("HTTP/1.1 200")) << answer.left(300).toStdString();

  const HttpAnswer listed =
      call("POST", "/storage/v1/object/list/releases", gatewayBackend().serviceRoleKey, listBody(""));
  bool found = false;
  for (const QJsonValue v : listed.array())
    if (v.toObject().value("name").toString() == QString::fromUtf8(name)) {
      found = true;
      // The stored size must be the full 209,715,200 bytes, which shows that no piece was lost
      // around the pause. JSON numbers are read as doubles, and a double holds this value exactly.
      EXPECT_EQ(qint64(v.toObject().value("metadata").toObject().value("size").toDouble()), k200MB);
    }
  EXPECT_TRUE(found) << listed.body.left(500).toStdString();
  // Clears away the 200 MiB object, since every run uses a new name and the files would otherwise
  // add up. The answer is not checked.
  call("DELETE", "/storage/v1/object/releases", gatewayBackend().serviceRoleKey,
       QJsonDocument(QJsonObject{{"prefixes", QJsonArray{QString::fromUtf8(name)}}}).toJson());
}

}  // namespace
