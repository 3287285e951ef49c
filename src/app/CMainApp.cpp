#include "app/CMainApp.h"

#include <curl/curl.h>

#include <memory>

#include "app/CSheet.h"
#include "app/Texts.h"
#include "net/DownloadJob.h"
#include "platform/AppInfo.h"
#include "platform/MessageBox.h"
#include "platform/ProfileStore.h"
#include "platform/ProgramDir.h"
#include "platform/Window.h"
#include "res/Resources.h"

namespace ts {

bool CMainApp::InitInstance() {
  // Before any thread exists.
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    AfxMessageBox(app::kSocketsFailed, MB_OK);
    m_exitCode = 1;
    return false;
  }
  InitResources();
  IniProfileStore profile(kOrganisation, GetApplicationName());
  auto sheet = std::make_unique<CSheet>(profile, GetDataDir(), m_tray);
  sheet->DoModal();

  // Workers still waiting on a window are let go, then the pages save their caches as they
  // are destroyed; running downloads get a moment to finish.
  ShutDownMessages();
  sheet.reset();
  m_tray.Conceal();
  profile.Sync();
  if (WaitForWorkers(kWorkerWaitMs)) curl_global_cleanup();
  return false;
}

}  // namespace ts
