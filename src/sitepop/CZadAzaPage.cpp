#include "sitepop/CZadAzaPage.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/CDrawList.h"
#include "net/OpenAddress.h"
#include "platform/Clipboard.h"
#include "platform/Menu.h"
#include "platform/MessageBox.h"
#include "core/Text.h"
#include "sitepop/Constants.h"
#include "sitepop/TrafficStats.h"

namespace ts {

using namespace sitepop;

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

CZadAzaPage::CZadAzaPage(ProfileStore& /*profile*/, std::string dataDir)
    : CPropertyPage(kCaption), m_dataDir(std::move(dataDir)), m_status(kHint) {}

CZadAzaPage::~CZadAzaPage() {
  // A worker still running finds no window and delivers nothing.
  DetachWindow();
  if (m_job) m_job->RequestAbort();
}

std::string CZadAzaPage::SiteListPath() const { return m_dataDir + kSiteListFile; }

void CZadAzaPage::BuildControls(QWidget* page) {
  auto* layout = new QVBoxLayout(page);

  auto* heading = new QLabel(Q(kHeading), page);
  QFont headingFont = heading->font();
  headingFont.setBold(true);
  heading->setFont(headingFont);
  layout->addWidget(heading);

  auto* group = new QGroupBox(Q(kGroupText), page);
  auto* row = new QHBoxLayout(group);
  auto* address = new QLineEdit(group);
  m_goButton = new QPushButton(Q(kGoCaption), group);
  auto* add = new QPushButton(Q(kAddCaption), group);
  m_menuButton = new QPushButton(Q(kMenuCaption), group);
  for (QPushButton* button : {m_goButton, add, m_menuButton}) button->setAutoDefault(false);
  row->addWidget(address, 1);
  row->addWidget(m_goButton);
  row->addWidget(add);
  row->addWidget(m_menuButton);
  layout->addWidget(group);

  auto* status = new QLabel(Q(kHint), page);
  layout->addWidget(status);

  m_list = new CDrawList(page);
  layout->addWidget(m_list, 1);

  RegisterControl(IDC_SITE_ADDRESS, address);
  RegisterControl(IDC_GO, m_goButton);
  RegisterControl(IDC_SITE_ADD, add);
  RegisterControl(IDC_SITE_MENU, m_menuButton);
  RegisterControl(IDC_SITE_STATUS, status);
  RegisterControl(IDC_SITE_LIST, m_list);
  ConnectCommand(m_goButton, IDC_GO);
  ConnectCommand(add, IDC_SITE_ADD);
  ConnectCommand(m_menuButton, IDC_SITE_MENU);
}

bool CZadAzaPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_list->SetColumns({kColumnSerial, kColumnRank, kColumnSite, kColumnLinks},
                     {kNarrowColumnWidth, kNarrowColumnWidth,
                      std::max(kNarrowColumnWidth, m_list->viewport()->width() - kOtherColumnsWidth),
                      kNarrowColumnWidth});
  // The site column takes whatever width the window gives the list.
  m_list->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
  // A bold six-digit rank or "< 100000" does not fit in 60 pixels with the cell insets (two
  // space widths on each side), and a cut rank is no use.
  const QFontMetrics metrics(m_list->font());
  const int rankWidth = metrics.horizontalAdvance(kWidestRankText) + 5 * metrics.horizontalAdvance(' ');
  m_list->setColumnWidth(1, std::max(kNarrowColumnWidth, rankWidth));
  m_list->SetSitePopPage(this);
  m_list->SetSortHandler([this](int key) { SortSites(key); });
  LoadSiteList();
  return true;
}

void CZadAzaPage::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_SITE_ADDRESS, m_address);
  DDX_Text(pDX, IDC_SITE_STATUS, m_status);
}

// ---- the list and its file ----------------------------------------------------------------

void CZadAzaPage::LoadSiteList() {
  SiteListLoad load = sitepop::LoadSiteList(SiteListPath());
  m_rows = std::move(load.rows);
  m_list->DeleteAllItems();
  for (std::size_t i = 0; i < m_rows.size(); ++i)
    m_list->AppendItem({std::to_string(i + 1), m_rows[i].rank, m_rows[i].site, m_rows[i].links});
  if (load.damaged) AfxMessageBox(load.error, MB_OK | MB_ICONEXCLAMATION);
}

void CZadAzaPage::SaveSiteList() {
  // A file that cannot be written leaves the change in the list only.
  sitepop::SaveSiteList(SiteListPath(), m_rows);
}

void CZadAzaPage::ShowRow(int row) {
  const SiteRow& r = m_rows[static_cast<std::size_t>(row)];
  const std::string texts[] = {std::to_string(row + 1), r.rank, r.site, r.links};
  for (int column = 0; column < 4; ++column)
    if (m_list->GetItemText(row, column) != texts[column]) m_list->SetItemText(row, column, texts[column]);
}

void CZadAzaPage::RecordSiteResult(const std::string& site, int rank, int links,
                                   bool keepExisting) {
  const RecordOutcome outcome = sitepop::RecordSiteResult(m_rows, site, rank, links, keepExisting);
  if (outcome.full) {
    AfxMessageBox(kListFullMessage, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (outcome.appended) {
    const SiteRow& r = m_rows.back();
    m_list->AppendItem({std::to_string(m_rows.size()), r.rank, r.site, r.links});
  } else if (outcome.changed) {
    ShowRow(outcome.row);
  }
  m_list->EnsureVisible(outcome.row);
  m_list->SelectItem(outcome.row);
  SaveSiteList();
}

void CZadAzaPage::SortSites(int key) {
  sitepop::SortSites(m_rows, key);
  for (int row = 0; row < static_cast<int>(m_rows.size()); ++row) ShowRow(row);
  SaveSiteList();
}

bool CZadAzaPage::CurrentRowValid() const {
  const int row = m_list->GetCurrentRow();
  return row >= 0 && row < static_cast<int>(m_rows.size());
}

// ---- commands -----------------------------------------------------------------------------

bool CZadAzaPage::OnCommand(int id) {
  switch (id) {
    case IDC_GO: OnGo(); return true;
    case IDC_SITE_ADD: OnAdd(); return true;
    case IDC_SITE_MENU: OnMenuButton(); return true;
    case ID_SITE_DELETE: OnDelete(); return true;
    case ID_SITE_CLEAR_ALL: OnClearAll(); return true;
    case ID_SITE_CHECK_AGAIN: PostCommand(GetSafeHwnd(), IDC_GO); return true;
    case ID_SITE_SORT_SITE: SortSites(kSortBySite); return true;
    case ID_SITE_SORT_RANK: SortSites(kSortByRank); return true;
    case ID_SITE_SORT_LINKS: SortSites(kSortByLinks); return true;
    case ID_SITE_COPY_SELECTION: OnCopySelection(); return true;
    case ID_SITE_COPY_ALL: OnCopyAll(); return true;
    case ID_SITE_BROWSE: OnBrowseWebsite(); return true;
    case ID_SITE_OPEN_ALEXA: OnOpenAlexaData(); return true;
    default: return false;
  }
}

void CZadAzaPage::OnAdd() {
  UpdateData(true);
  RecordSiteResult(StripSchemePrefix(m_address), 0, 0, true);
}

void CZadAzaPage::OnDelete() {
  if (CurrentRowValid()) {
    const int row = m_list->GetCurrentRow();
    m_rows.erase(m_rows.begin() + row);
    m_list->DeleteItem(row);
  }
  for (int row = 0; row < m_list->GetItemCount(); ++row)
    m_list->SetItemText(row, 0, std::to_string(row + 1));
  SaveSiteList();
}

void CZadAzaPage::OnClearAll() {
  if (AfxMessageBox(kClearAllQuestion, MB_YESNOCANCEL) != IDYES) return;
  m_rows.clear();
  m_list->DeleteAllItems();
  SaveSiteList();
}

void CZadAzaPage::OnCopyAll() { CopyTextToClipboard(CopyAllText(m_rows)); }

void CZadAzaPage::OnCopySelection() {
  if (CurrentRowValid())
    CopyTextToClipboard(CopySelectionText(m_rows[static_cast<std::size_t>(m_list->GetCurrentRow())]));
}

void CZadAzaPage::OnBrowseWebsite() {
  if (CurrentRowValid())
    OpenAddress(SiteAddress(m_rows[static_cast<std::size_t>(m_list->GetCurrentRow())]), SW_SHOW);
}

void CZadAzaPage::OnOpenAlexaData() {
  UpdateData(true);
  OpenAddress(BuildAlexaUrl(m_address), SW_SHOW);
}

void CZadAzaPage::OnMenuButton() {
  const QPoint corner = m_menuButton->mapToGlobal(m_menuButton->rect().bottomLeft());
  const int id = TrackPopupMenu(SitePopMenu(), corner,
                                SitePopMenuGreyed(m_list->GetItemCount(), m_list->GetCurrentRow()));
  if (id != 0) PostCommand(GetSafeHwnd(), id);
}

// ---- fetching -----------------------------------------------------------------------------

bool CZadAzaPage::IsFetching() const {
  return m_goButton && !EqualsNoCase(m_goButton->text().toStdString(), kGoCaption);
}

void CZadAzaPage::SetGoCaption(const char* caption) { SetDlgItemText(IDC_GO, caption); }

void CZadAzaPage::ShowHint() {
  UpdateData(true);
  m_status = kHint;
  UpdateData(false);
}

void CZadAzaPage::OnGo() {
  UpdateData(true);
  if (IsFetching()) {
    if (m_job) m_job->RequestAbort();
    m_job.reset();
    SetGoCaption(kGoCaption);
    m_status = kHint;
    UpdateData(false);
    return;
  }
  const std::string site = StripSchemePrefix(m_address);  // the box keeps what was typed
  auto job = std::make_shared<DownloadJob>();
  job->SetUrl(BuildAlexaUrl(site));
  job->SetKeyword(site);
  job->page = GetSafeHwnd();
  job->byteLimit = kByteLimit;
  m_job = job;
  SetGoCaption(kAbortCaption);
  StartWorker([job] { SiteStatsWorker(job); });
}

void CZadAzaPage::OnSiteResult(const SiteStatsResult& result) {
  // Only the job in the slot may change the page: an aborted or replaced one is stale.
  if (!m_job || m_job.get() != result.job || m_job->abort.load()) return;
  if (result.complete) {
    const SiteResult outcome = InterpretSiteResult(result.content);
    switch (outcome.kind) {
      case SiteResultKind::NotInTop:
        RecordSiteResult(result.site, -1, -1, false);
        break;
      case SiteResultKind::ServiceError:
        AfxMessageBox(kAlexaErrorMessage, MB_OK);
        break;
      case SiteResultKind::Found:
        RecordSiteResult(result.site, outcome.rank, outcome.links, false);
        break;
      case SiteResultKind::NothingFound:
        break;
    }
    ShowHint();
  }
  // The message box above may have let the user abort meanwhile.
  if (m_job.get() == result.job) {
    m_job.reset();
    SetGoCaption(kGoCaption);
  }
}

void CZadAzaPage::OnRowClick(int row) {
  if (row >= 0 && row < static_cast<int>(m_rows.size())) m_list->SelectItem(row);
  UpdateData(true);
  m_address = row >= 0 && row < static_cast<int>(m_rows.size())
                  ? m_rows[static_cast<std::size_t>(row)].site
                  : std::string();
  UpdateData(false);
}

void CZadAzaPage::OnStatusText(const char* text) {
  UpdateData(true);
  m_status = ReplaceAll(text ? text : "", "\r\n", "");
  UpdateData(false);
}

LRESULT CZadAzaPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) {
    switch (wParam) {
      case SITE_RESULT_WPARAM:
        if (lParam) OnSiteResult(*reinterpret_cast<const SiteStatsResult*>(lParam));
        break;
      case SITE_ROWCLICK_WPARAM:
        OnRowClick(static_cast<int>(lParam));
        break;
      case STATUSTEXT_WPARAM:
        OnStatusText(reinterpret_cast<const char*>(lParam));
        break;
      default:
        break;
    }
  }
  return CPropertyPage::WindowProc(message, wParam, lParam);
}

}  // namespace ts
