#include "linkpop/CLinkPop.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Settings.h"
#include "linkpop/Constants.h"
#include "linkpop/LinkPopRules.h"
#include "net/OpenAddress.h"
#include "platform/Menu.h"
#include "platform/MessageBox.h"
#include "core/Text.h"

namespace ts {

using namespace linkpop;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

const LinkEngine& Engine(int index) { return kEngines.at(static_cast<std::size_t>(index)); }

// The Details popup, in its own order.
const MenuDef& DetailsMenu() {
  static const MenuDef menu = {
      {Engine(1).detailsId, Engine(1).detailsText, {}},
      {Engine(0).detailsId, Engine(0).detailsText, {}},
      {Engine(3).detailsId, Engine(3).detailsText, {}},
      {Engine(2).detailsId, Engine(2).detailsText, {}},
  };
  return menu;
}

// Bar Range must begin with an integer, as "%d" reads it. Quiet: a bad text keeps the old
// value without a message.
void DDX_BarRange(CDataExchange* pDX, int id, int& value, bool quiet) {
  if (pDX->m_failed) return;
  if (!pDX->m_bSaveAndValidate) {
    DDX_Text(pDX, id, value);
    return;
  }
  if (!pDX->m_pDlgWnd->GetDlgItem(id)) return;
  if (std::optional<int> read = LeadingInt(pDX->m_pDlgWnd->GetDlgItemText(id))) {
    value = *read;
  } else if (!quiet) {
    AfxMessageBox(kEnterIntegerMessage, MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail(id);
  }
}

}  // namespace

CLinkPop::CLinkPop(ProfileStore& profile, std::string dataDir)
    : CPropertyPage(kPageCaption),
      profile_(profile),
      dataDir_(std::move(dataDir)),
      m_jobs(std::make_shared<LinkSlots>()) {}

CLinkPop::~CLinkPop() {
  // Workers still running find no window and deliver nothing.
  DetachWindow();
  {
    std::lock_guard<std::mutex> lock(m_jobs->lock);
    for (JobRef& job : m_jobs->jobs) {
      if (job) job->RequestAbort();
      job.reset();
    }
  }
  m_cache.SaveCache(CacheFileName());
}

std::string CLinkPop::CacheFileName() const { return dataDir_ + kCacheFileName; }

void CLinkPop::BuildControls(QWidget* page) {
  auto* outer = new QVBoxLayout(page);

  auto* urlFrame = new QGroupBox(Q(kUrlFrameText), page);
  auto* urlRow = new QHBoxLayout(urlFrame);
  m_siteBox = new QComboBox(urlFrame);
  m_siteBox->setEditable(true);
  m_siteBox->setInsertPolicy(QComboBox::NoInsert);
  m_siteBox->setMaxVisibleItems(8);
  m_goButton = new QPushButton(Q(kGoText), urlFrame);
  m_goButton->setAutoDefault(false);
  urlRow->addWidget(m_siteBox, 1);
  urlRow->addWidget(m_goButton);
  outer->addWidget(urlFrame);

  auto* linkFrame = new QGroupBox(Q(kLinkFrameText), page);
  auto* grid = new QGridLayout(linkFrame);
  auto* buttons = new QHBoxLayout;
  auto* wipeButton = new QPushButton(Q(kWipeCacheText), linkFrame);
  wipeButton->setAutoDefault(false);
  m_detailsButton = new QPushButton(Q(kDetailsText), linkFrame);
  m_detailsButton->setAutoDefault(false);
  auto* shownSite = new QLabel(linkFrame);
  shownSite->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  buttons->addWidget(wipeButton);
  buttons->addWidget(m_detailsButton);
  buttons->addStretch(1);
  buttons->addWidget(shownSite, 2);
  grid->addLayout(buttons, 0, 0, 1, 2);

  QProgressBar** bars[kEngineCount] = {&m_altaVistaBar, &m_lycosBar, &m_msnBar, &m_googleBar};
  for (int i = 0; i < kEngineCount; ++i) {
    const LinkEngine& e = Engine(i);
    auto* caption = new QLabel(Q(e.name), linkFrame);
    auto* count = new QLabel(Q(kPlaceholderText), linkFrame);
    count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* bar = new QProgressBar(linkFrame);
    bar->setTextVisible(false);
    bar->setRange(0, 1);
    bar->setValue(0);
    bar->setMaximumHeight(16);
    *bars[i] = bar;
    grid->addWidget(caption, 1 + 2 * i, 0);
    grid->addWidget(count, 1 + 2 * i, 1);
    grid->addWidget(bar, 2 + 2 * i, 0, 1, 2);
    RegisterControl(e.countId, count);
    RegisterControl(e.barId, bar);
  }
  grid->setColumnStretch(1, 1);

  auto* bottom = new QHBoxLayout;
  m_statusStatic = new QLabel(Q(kPlaceholderText), linkFrame);
  m_statusStatic->hide();
  auto* rangeCaption = new QLabel(Q(kBarRangeCaption), linkFrame);
  rangeCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* rangeEdit = new QLineEdit(linkFrame);
  rangeEdit->setAlignment(Qt::AlignRight);
  rangeEdit->setMaximumWidth(80);
  bottom->addWidget(m_statusStatic);
  bottom->addStretch(1);
  bottom->addWidget(rangeCaption);
  bottom->addWidget(rangeEdit);
  grid->addLayout(bottom, 1 + 2 * kEngineCount, 0, 1, 2);
  outer->addWidget(linkFrame, 1);

  RegisterControl(IDC_SITE_BOX, m_siteBox);
  RegisterControl(IDC_GO, m_goButton);
  RegisterControl(IDC_WIPE_CACHE, wipeButton);
  RegisterControl(IDC_DETAILS, m_detailsButton);
  RegisterControl(IDC_SHOWN_SITE, shownSite);
  RegisterControl(IDC_STATUS, m_statusStatic);
  RegisterControl(IDC_BAR_RANGE, rangeEdit);
  ConnectCommand(m_goButton, IDC_GO);
  ConnectCommand(wipeButton, IDC_WIPE_CACHE);
  ConnectCommand(m_detailsButton, IDC_DETAILS);
  // The box's text follows the selection only afterwards, so the lookup is posted.
  QObject::connect(m_siteBox, &QComboBox::activated, m_siteBox,
                   [this](int) { PostMessage(GetSafeHwnd(), WM_KW_LOOKUP); });
}

void CLinkPop::DoDataExchange(CDataExchange* pDX) {
  DDX_CBString(pDX, IDC_SITE_BOX, m_site);
  DDX_Text(pDX, IDC_STATUS, m_statusText);
  for (int i = 0; i < kEngineCount; ++i) DDX_Text(pDX, Engine(i).countId, CountText(i));
  DDX_BarRange(pDX, IDC_BAR_RANGE, m_chartRange, quietExchange_);
  DDX_Text(pDX, IDC_SHOWN_SITE, m_shownSite);
}

bool CLinkPop::ReadControlsQuietly() {
  quietExchange_ = true;
  const bool ok = UpdateData(true);
  quietExchange_ = false;
  return ok;
}

bool CLinkPop::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_chartRange = settings::Read(profile_, settings::kChartRange);
  m_historySize = settings::LinkPopHistorySize(profile_);
  m_cache.Initialise(m_historySize);
  if (settings::Read(profile_, settings::kClearCacheAtStart) == 0) {
    std::string message;
    if (m_cache.LoadCache(CacheFileName(), &message) == LinkCache::LoadResult::Damaged)
      AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
  }
  LoadHistory();
  if (m_siteBox->count() > 0) m_siteBox->setCurrentIndex(0);
  UpdateData(false);
  PostMessage(GetSafeHwnd(), WM_KW_LOOKUP);
  return true;
}

bool CLinkPop::OnKillActive() {
  const bool ok = UpdateData(true);
  WriteChartRange();
  return ok;
}

std::string& CLinkPop::CountText(int engine) {
  switch (engine) {
    case 0: return m_altaVistaCount;
    case 1: return m_lycosCount;
    case 2: return m_msnCount;
    default: return m_googleCount;
  }
}

QProgressBar* CLinkPop::Bar(int engine) const {
  switch (engine) {
    case 0: return m_altaVistaBar;
    case 1: return m_lycosBar;
    case 2: return m_msnBar;
    default: return m_googleBar;
  }
}

void CLinkPop::SetBarRanges() {
  // A range of 0..0 would make the bar a busy indicator: with no length, bars stay empty.
  const int range = BarRange(m_chartRange);
  for (int i = 0; i < kEngineCount; ++i) Bar(i)->setRange(0, range > 0 ? range : 1);
}

void CLinkPop::SetBarPosition(int engine, int count) {
  Bar(engine)->setValue(BarPosition(count, BarRange(m_chartRange)));
}

bool CLinkPop::IsIdle() const { return EqualsNoCase(m_goButton->text().toStdString(), kGoText); }

void CLinkPop::NormalizeSite() { m_site = linkpop::NormalizeSite(m_site); }

void CLinkPop::ShowCount(int engine, const std::string& cached) {
  CountText(engine) = RemoveChars(cached, ",");
  SetBarPosition(engine, CountValue(cached));
}

void CLinkPop::OnGo() {
  UpdateData(true);  // a bad Bar Range is reported and the old one used
  if (!IsIdle()) {
    Abort();
    return;
  }
  NormalizeSite();
  if (m_site.empty()) return;
  ++m_search;
  const bool found = m_cache.LookupCache(m_site, m_engineNames, m_engineCounts);
  SetBarRanges();
  for (int i = 0; i < kEngineCount; ++i) SetBarPosition(i, 0);
  bool started = false;
  for (int i = 0; i < kEngineCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (found && k < m_engineCounts.size() && IsUsableCount(m_engineCounts[k])) {
      ShowCount(i, m_engineCounts[k]);
      m_shownSite = m_site;
      UpdateData(false);
    } else {
      StartRetrieval(i);
      started = true;
    }
  }
  if (started) m_goButton->setText(Q(kAbortText));
  SaveHistory();
  WriteChartRange();
}

void CLinkPop::StartRetrieval(int engine) {
  const LinkEngine& e = Engine(engine);
  auto job = std::make_shared<DownloadJob>();
  job->SetProgressFormat(e.progressFormat);
  job->SetUrl(BuildLinkQuery(engine, m_site));
  job->page = GetSafeHwnd();
  job->SetKeyword(m_site);
  job->byteLimit = kByteLimit;
  {
    std::lock_guard<std::mutex> lock(m_jobs->lock);
    m_jobs->jobs[static_cast<std::size_t>(engine)] = job;
  }
  // The worker gets its own job, never the slot: a quick Abort and Go cannot swap them.
  StartWorker([shared = m_jobs, job, search = m_search] { LinkPopWorker(shared, job, search); });
}

void CLinkPop::Abort() {
  std::vector<int> aborted;
  {
    std::lock_guard<std::mutex> lock(m_jobs->lock);
    for (int i = 0; i < kEngineCount; ++i) {
      JobRef& job = m_jobs->jobs[static_cast<std::size_t>(i)];
      if (!job) continue;
      job->RequestAbort();
      job.reset();
      aborted.push_back(i);
    }
  }
  // Sent only after the lock is released: the handlers store in the cache and refresh.
  const std::string text = FormatString(kAbortCountFormat, m_site);
  for (int i : aborted)
    SendMessage(GetSafeHwnd(), WM_LINK_COUNT, static_cast<WPARAM>(i),
                reinterpret_cast<LPARAM>(text.c_str()));
  m_goButton->setText(Q(kGoText));
  m_statusStatic->setText(Q(kAbortedStatus));
  SaveHistory();
  WriteChartRange();
}

void CLinkPop::OnStatusText(const std::string& text) {
  const int engine = EngineIndexIn(text);
  // A running download of an engine holds its slot until its transfer is over; a text for
  // an empty slot comes from an aborted one and would hide "Aborted!".
  if (engine >= 0 && !HoldsJob(engine)) return;
  ReadControlsQuietly();
  const std::string shown = ProgressShownText(text);
  if (engine >= 0)
    CountText(engine) = shown;
  else
    m_statusText = shown;
  UpdateData(false);
}

bool CLinkPop::HoldsJob(int engine) const {
  std::lock_guard<std::mutex> lock(m_jobs->lock);
  return static_cast<bool>(m_jobs->jobs[static_cast<std::size_t>(engine)]);
}

void CLinkPop::OnLinkCount(WPARAM engine, const std::string& text) {
  ReadControlsQuietly();
  std::optional<CountMessage> message = SplitCountMessage(text);
  if (!message) return;
  std::string count = RemoveChars(message->count, ",");
  int n = ReadLeadingInt(count);
  if (n == -1) {
    count = kAbortedCount;
    n = 0;
  }
  if (engine < static_cast<WPARAM>(kEngineCount)) {
    const int i = static_cast<int>(engine);
    CountText(i) = count;
    SetBarRanges();
    SetBarPosition(i, n);
  }
  m_shownSite = message->site;
  UpdateData(false);
  SendMessage(GetSafeHwnd(), WM_LINK_STORE, 0, reinterpret_cast<LPARAM>(message->site.c_str()));
}

void CLinkPop::OnLinkStore(const std::string& site) {
  m_engineNames.clear();
  m_engineCounts.clear();
  ReadControlsQuietly();
  for (int i = 0; i < kEngineCount; ++i) {
    m_engineNames.push_back(Engine(i).name);
    m_engineCounts.push_back(CountText(i));
  }
  m_cache.StoreInCache(site, m_engineNames, m_engineCounts);
}

void CLinkPop::OnWorkersDone() {
  bool allEmpty = false;
  {
    std::lock_guard<std::mutex> lock(m_jobs->lock);
    allEmpty = m_jobs->AllEmptyLocked();
  }
  if (allEmpty) m_goButton->setText(Q(kGoText));
}

void CLinkPop::ShowCachedCounts() {
  UpdateData(true);
  if (!IsIdle()) return;
  NormalizeSite();
  if (!m_cache.LookupCache(m_site, m_engineNames, m_engineCounts)) return;
  if (m_engineCounts.size() < static_cast<std::size_t>(kEngineCount)) return;
  for (int i = 0; i < kEngineCount; ++i)
    if (!IsUsableCount(m_engineCounts[static_cast<std::size_t>(i)])) return;
  SetBarRanges();
  for (int i = 0; i < kEngineCount; ++i) ShowCount(i, m_engineCounts[static_cast<std::size_t>(i)]);
  m_shownSite = m_site;
  UpdateData(false);
}

void CLinkPop::OnDetails() {
  UpdateData(true);
  std::set<int> disabled;
  if (m_site.empty()) {
    for (const LinkEngine& e : kEngines) disabled.insert(e.detailsId);
  }
  const QPoint corner = m_detailsButton->mapToGlobal(m_detailsButton->rect().bottomLeft());
  const int chosen = TrackPopupMenu(DetailsMenu(), corner, disabled);
  if (chosen != 0 && disabled.count(chosen) == 0) PostCommand(GetSafeHwnd(), chosen);
}

void CLinkPop::OpenLinkQuery(int engine) {
  UpdateData(true);
  NormalizeSite();
  OpenAddress(BuildLinkQuery(engine, m_site), SW_SHOW);  // failures are not reported here
}

void CLinkPop::OnWipeCache() {
  if (AfxMessageBox(kClearCacheQuestion, MB_YESNOCANCEL) != IDYES) return;
  m_cache.ClearCache();
  if (settings::Read(profile_, settings::kClearLinkPopDDL) != 0) {
    m_siteBox->clear();
    m_siteBox->setEditText(QString());
  }
}

void CLinkPop::LoadHistory() {
  m_siteBox->clear();
  for (const std::string& entry : settings::LoadHistoryList(profile_, settings::kLinkPopSection))
    m_siteBox->addItem(Q(entry));
}

void CLinkPop::SaveHistory() {
  const std::string typed = Trim(m_siteBox->currentText().toStdString());
  if (typed.empty()) return;
  std::vector<std::string> entries;
  for (int i = 0; i < m_siteBox->count(); ++i) entries.push_back(m_siteBox->itemText(i).toStdString());
  settings::AddToHistory(entries, typed, m_historySize);
  m_siteBox->clear();
  for (const std::string& entry : entries) m_siteBox->addItem(Q(entry));
  m_siteBox->setCurrentIndex(0);
  settings::SaveHistoryList(profile_, settings::kLinkPopSection, entries);
}

void CLinkPop::WriteChartRange() { settings::Write(profile_, settings::kChartRange, m_chartRange); }

LRESULT CLinkPop::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const char* text = reinterpret_cast<const char*>(lParam);
  switch (message) {
    case WM_STATUSTEXT:
      if (wParam == STATUSTEXT_WPARAM && text) OnStatusText(text);
      break;
    case WM_LINK_COUNT:
      if (text) OnLinkCount(wParam, text);
      break;
    case WM_LINK_WORKER_COUNT:
      if (const auto* count = reinterpret_cast<const linkpop::WorkerCount*>(lParam);
          count && count->search == m_search)
        OnLinkCount(static_cast<WPARAM>(count->engine), count->text);
      break;
    case WM_LINK_STORE:
      if (text) OnLinkStore(text);
      break;
    case WM_KW_LOOKUP:
      ShowCachedCounts();
      break;
    case WM_LINK_WORKERS_DONE:
      OnWorkersDone();
      break;
    default:
      break;
  }
  return CPropertyPage::WindowProc(message, wParam, lParam);
}

bool CLinkPop::OnCommand(int id) {
  switch (id) {
    case IDC_GO: OnGo(); return true;
    case IDC_WIPE_CACHE: OnWipeCache(); return true;
    case IDC_DETAILS: OnDetails(); return true;
    default: break;
  }
  for (int i = 0; i < kEngineCount; ++i) {
    if (id == Engine(i).detailsId) {
      OpenLinkQuery(i);
      return true;
    }
  }
  return CPropertyPage::OnCommand(id);
}

}  // namespace ts
