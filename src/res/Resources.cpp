#include "res/Resources.h"

// Q_INIT_RESOURCE must be used outside a namespace.
static void InitTermscoutResources() { Q_INIT_RESOURCE(termscout); }

namespace ts {

void InitResources() {
  static const bool done = (InitTermscoutResources(), true);
  (void)done;
}

QIcon ProgramIcon() {
  InitResources();
  return QIcon(kProgramIconPath);
}

}  // namespace ts
