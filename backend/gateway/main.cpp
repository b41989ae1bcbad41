#include "gateway_server.h"
#include "gateway_settings.h"
#include "jwt.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <cstdio>
#include <malloc.h>
#include <sys/prctl.h>
#include <csignal>

namespace {

// Keys handed to clients (the anonymous key, the service key of tests) last until 2100.
constexpr double kLongLivedKeyExpiry = 4102444800.0;

int signToken(const GatewaySettings& settings) {
  const QJsonObject claims{{"role", settings.signTokenRole}, {"iss", jwt::kIssuer}, {"exp", kLongLivedKeyExpiry}};
  std::printf("%s\n", jwt::sign(claims, settings.jwtSecret).constData());
  return 0;
}

// A large pull builds answers of tens of megabytes. Left to itself the allocator maps fresh
// memory for each and unmaps it afterwards, so every pull pays a page fault per 4 KiB twice
// over; keeping large blocks in the heap lets the next request reuse pages already mapped.
void keepLargeBlocksMapped() {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
}

}  // namespace

int main(int argc, char** argv) {
  keepLargeBlocksMapped();
  // Ends with the launcher that started it, however that one ends.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  QCoreApplication app(argc, argv);
  const GatewaySettings settings = GatewaySettings::fromArguments(app.arguments());
  if (!settings.error.isEmpty()) {
    std::fprintf(stderr, "merovane-gateway: %s\n", qPrintable(settings.error));
    return 2;
  }
  if (!settings.signTokenRole.isEmpty()) return signToken(settings);

  GatewayServer server(settings);
  QString error;
  if (!server.start(&error)) {
    std::fprintf(stderr, "merovane-gateway: database: %s\n", qPrintable(error));
    return 1;
  }
  const quint16 port = server.listen(settings.host, settings.port);
  if (port == 0) {
    std::fprintf(stderr, "merovane-gateway: cannot listen on %s:%u\n", qPrintable(settings.host.toString()),
                 settings.port);
    return 1;
  }
  std::printf("merovane-gateway listening on http://%s:%u\n", qPrintable(settings.host.toString()), port);
  std::fflush(stdout);
  return app.exec();
}
