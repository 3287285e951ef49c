#include "res/Resources.h"

// Q_INIT_RESOURCE must be used outside a namespace.
static void InitTermscoutResources() { Q_INIT_RESOURCE(termscout); }

namespace ts::res {

void InitResources() {
  static const bool done = (InitTermscoutResources(), true);
  (void)done;
}

QString ProgramIconRender(int side) {
  return QStringLiteral(":/termscout/icons/termscout-%1.png").arg(side);
}

QIcon ProgramIcon() {
  InitResources();
  QIcon icon;
  for (int side : kProgramIconSizes) icon.addFile(ProgramIconRender(side), QSize(side, side));
  return icon;
}

}  // namespace ts::res
