// Test programs run headless, with settings and data in a fresh temporary directory, so no
// test touches the real user's files, and they never ask a name server.
#include <arpa/inet.h>
#include <curl/curl.h>
#include <dlfcn.h>
#include <netdb.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

// Only addresses and "localhost" resolve (from the hosts file), as on a machine without a
// network: a test reaches its servers through the proxy variables, and one that forgot them
// fails here instead of sending a query out. It also gives tests a name that cannot resolve.
extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                           addrinfo** result) {
  using Real = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
  static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "getaddrinfo"));
  unsigned char address[sizeof(in6_addr)];
  const bool local = node == nullptr || std::strcmp(node, "localhost") == 0 ||
                     inet_pton(AF_INET, node, address) == 1 ||
                     inet_pton(AF_INET6, node, address) == 1;
  return local ? real(node, service, hints, result) : EAI_NONAME;
}

int main(int argc, char** argv) {
  // As the program does, before any thread starts.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QTemporaryDir home;
  setenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8().constData(), 1);
  setenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8().constData(), 1);
  setenv("XDG_RUNTIME_DIR", home.path().toUtf8().constData(), 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
