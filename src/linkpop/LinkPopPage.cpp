#include "linkpop/LinkPopPage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "controls/BoundedWidth.h"
#include "controls/HistoryBox.h"
#include "controls/MessageBox.h"
#include "controls/PopupMenu.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "linkpop/LinkPopRules.h"
#include "net/NetTexts.h"
#include "net/OpenAddress.h"
#include "toplists/TopListsService.h"

namespace ts::linkpop {

namespace settings = core::settings;

namespace {

using core::Q;

const LinkEngine& Engine(int index) { return kEngines.at(static_cast<std::size_t>(index)); }

// The Details popup lists the engines in its own order.
constexpr std::array<int, kEngineCount> kDetailsOrder = {1, 0, 3, 2};

// A QProgressBar paints itself, and the page behind it, before returning from a change of
// its value or range; a search changes every bar, so the bars wait for the window's next
// paint like the rest of the page.
void SetBarRange(QProgressBar* bar, int maximum) {
  bar->setUpdatesEnabled(false);
  bar->setRange(0, maximum);
  bar->setUpdatesEnabled(true);
}

void SetBarValue(QProgressBar* bar, int value) {
  bar->setUpdatesEnabled(false);
  bar->setValue(value);
  bar->setUpdatesEnabled(true);
}

}  // namespace

LinkPopPage::LinkPopPage(core::ProfileStore& profile, std::string dataDir, QWidget* parent,
                         toplists::TopListsService* lists)
    : TabPage(kPageCaption, parent),
      m_profile(profile),
      m_dataDir(std::move(dataDir)),
      m_lists(lists) {
  if (!m_lists) {
    m_ownLists = std::make_unique<toplists::TopListsService>(m_dataDir);
    m_lists = m_ownLists.get();
  }
  connect(m_lists, &toplists::TopListsService::updateProgress, this,
          [this](int, const QString& text) {
            if (m_majesticWaiting) m_majesticLabel->setText(text);
          });
  connect(m_lists, &toplists::TopListsService::updateFinished, this, [this] {
    const bool asked = m_majesticWaiting;
    m_majesticWaiting = false;
    if (IsBuilt()) ShowMajesticCount();
    if (asked && !m_lists->Problems().empty()) controls::ShowWarning(m_lists->ProblemsMessage());
  });
  connect(m_lists, &toplists::TopListsService::listsChanged, this, [this] {
    if (IsBuilt() && !m_majesticWaiting) ShowMajesticCount();
  });
}

LinkPopPage::~LinkPopPage() {
  for (auto& job : m_jobs)
    if (job) job->Abort();
  m_cache.SaveCache(CacheFileName());
}

std::string LinkPopPage::CacheFileName() const { return m_dataDir + kCacheFileName; }

void LinkPopPage::Build() {
  auto* outer = new QVBoxLayout(this);

  auto* urlFrame = new QGroupBox(Q(kUrlFrameText), this);
  auto* urlRow = new QHBoxLayout(urlFrame);
  m_siteBox = new QComboBox(urlFrame);
  m_siteBox->setEditable(true);
  m_siteBox->setInsertPolicy(QComboBox::NoInsert);
  m_siteBox->setMaxVisibleItems(8);
  controls::BoundDropDown(m_siteBox);
  // Enter is the window's "Go!": Qt's inline completion would take the first Enter to accept
  // the completed history entry, and the box's own Enter handling would pick an entry.
  m_siteBox->setCompleter(nullptr);
  disconnect(m_siteBox->lineEdit(), &QLineEdit::returnPressed, m_siteBox, nullptr);
  m_goButton = new QPushButton(Q(kGoText), urlFrame);
  m_goButton->setAutoDefault(false);
  urlRow->addWidget(m_siteBox, 1);
  urlRow->addWidget(m_goButton);
  outer->addWidget(urlFrame);
  m_addressNote = NewHelpNote(this);
  outer->addWidget(m_addressNote);

  auto* linkFrame = new QGroupBox(Q(kLinkFrameText), this);
  auto* grid = new QGridLayout(linkFrame);
  auto* buttons = new QHBoxLayout;
  m_wipeButton = new QPushButton(Q(kWipeCacheText), linkFrame);
  m_wipeButton->setAutoDefault(false);
  m_detailsButton = new QPushButton(Q(kDetailsText), linkFrame);
  m_detailsButton->setAutoDefault(false);
  m_shownSiteLabel = new controls::ElidedLabel(linkFrame);
  m_shownSiteLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  buttons->addWidget(m_wipeButton);
  buttons->addWidget(m_detailsButton);
  buttons->addStretch(1);
  buttons->addWidget(m_shownSiteLabel, 2);
  grid->addLayout(buttons, 0, 0, 1, 2);

  for (int i = 0; i < kEngineCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    auto* caption = new QLabel(Q(Engine(i).name), linkFrame);
    m_countLabels[k] = new controls::ElidedLabel(linkFrame);
    m_countLabels[k]->setText(Q(kPlaceholderText));
    m_countLabels[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_bars[k] = new QProgressBar(linkFrame);
    m_bars[k]->setAccessibleName(Q(std::string(Engine(i).name) + " links"));
    m_bars[k]->setTextVisible(false);
    m_bars[k]->setRange(0, 1);
    m_bars[k]->setValue(0);
    m_bars[k]->setMaximumHeight(16);
    grid->addWidget(caption, 1 + 2 * i, 0);
    grid->addWidget(m_countLabels[k], 1 + 2 * i, 1);
    grid->addWidget(m_bars[k], 2 + 2 * i, 0, 1, 2);
  }
  {
    const int row = 1 + 2 * kEngineCount;
    auto* caption = new QLabel(Q(kMajesticCaption), linkFrame);
    m_majesticLabel = new QLabel(linkFrame);
    m_majesticLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_majesticDownload = new QPushButton(Q(kMajesticDownload), linkFrame);
    m_majesticDownload->setAutoDefault(false);
    auto* count = new QHBoxLayout;
    count->addWidget(m_majesticLabel, 1);
    count->addWidget(m_majesticDownload);
    m_majesticBar = new QProgressBar(linkFrame);
    m_majesticBar->setAccessibleName(Q(kMajesticCaption));
    m_majesticBar->setTextVisible(false);
    m_majesticBar->setRange(0, 1);
    m_majesticBar->setValue(0);
    m_majesticBar->setMaximumHeight(16);
    grid->addWidget(caption, row, 0);
    grid->addLayout(count, row, 1);
    grid->addWidget(m_majesticBar, row + 1, 0, 1, 2);
  }
  grid->setColumnStretch(1, 1);

  auto* bottom = new QHBoxLayout;
  m_statusLabel = new controls::ElidedLabel(linkFrame);
  m_statusLabel->setText(Q(kPlaceholderText));
  m_statusLabel->hide();
  auto* rangeCaption = new QLabel(Q(kBarRangeCaption), linkFrame);
  rangeCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_barRangeEdit = new QLineEdit(linkFrame);
  m_barRangeEdit->setAlignment(Qt::AlignRight);
  m_barRangeEdit->setMaximumWidth(80);
  bottom->addWidget(m_statusLabel);
  bottom->addStretch(1);
  bottom->addWidget(rangeCaption);
  bottom->addWidget(m_barRangeEdit);
  grid->addLayout(bottom, 3 + 2 * kEngineCount, 0, 1, 2);
  outer->addWidget(linkFrame, 1);

  connect(m_goButton, &QPushButton::clicked, this, &LinkPopPage::Go);
  connect(m_wipeButton, &QPushButton::clicked, this, &LinkPopPage::WipeCache);
  connect(m_detailsButton, &QPushButton::clicked, this, &LinkPopPage::ShowDetailsMenu);
  connect(m_majesticDownload, &QPushButton::clicked, this, &LinkPopPage::DownloadMajestic);
  // The box's text follows the selection only afterwards, so the lookup waits.
  connect(m_siteBox, &QComboBox::activated, this, &LinkPopPage::ShowCachedCounts,
          Qt::QueuedConnection);

  for (auto& throttle : m_throttles) {
    throttle = std::make_unique<net::StatusThrottle>();
    connect(throttle.get(), &net::StatusThrottle::show, this,
            [this](const QString& text) { ShowStatusText(text.toStdString()); });
  }

  ShowAddressNote();
  // The page as it is first shown: all texts empty but Bar Range.
  ShowInput();
  ShowState();
  m_chartRange = settings::Read(m_profile, settings::kChartRange);
  m_historySize = settings::LinkPopHistorySize(m_profile);
  m_cache.Initialise(m_historySize);
  if (settings::Read(m_profile, settings::kClearCacheAtStart) == 0) {
    std::string message;
    if (m_cache.LoadCache(CacheFileName(), &message) == LinkCache::LoadResult::Damaged)
      controls::ShowWarning(message);
  }
  LoadHistory();
  if (m_siteBox->count() > 0) m_siteBox->setCurrentIndex(0);
  ShowInput();
  ShowState();
  ShowMajesticCount();
  QMetaObject::invokeMethod(this, &LinkPopPage::ShowCachedCounts, Qt::QueuedConnection);
}

bool LinkPopPage::ReadInput(bool quiet) {
  m_site = m_siteBox->currentText().toStdString();
  // Bar Range must begin with an integer, as "%d" reads it.
  if (std::optional<int> read = LeadingInt(m_barRangeEdit->text().toStdString())) {
    m_chartRange = *read;
  } else if (!quiet) {
    controls::ShowWarning(controls::kEnterIntegerMessage);
    m_barRangeEdit->setFocus();
    return false;
  }
  return true;
}

void LinkPopPage::ShowInput() {
  // The site goes back as the first history entry it begins (ignoring case), if any.
  const QString site = Q(m_site);
  int match = -1;
  for (int i = 0; i < m_siteBox->count() && match < 0; ++i)
    if (m_siteBox->itemText(i).startsWith(site, Qt::CaseInsensitive)) match = i;
  if (match >= 0) {
    m_siteBox->setCurrentIndex(match);
    m_siteBox->setEditText(m_siteBox->itemText(match));
  } else {
    m_siteBox->setEditText(site);
  }
  const QString range = QString::number(m_chartRange);
  if (m_barRangeEdit->text() != range) m_barRangeEdit->setText(range);
}

void LinkPopPage::ShowState() {
  m_statusLabel->setText(Q(m_shown.Status()));
  for (int i = 0; i < kEngineCount; ++i) {
    CountLabel(i)->setText(Q(m_shown.Engine(i).text));
    SetBarValue(Bar(i), m_shown.Engine(i).bar);
  }
  m_shownSiteLabel->setText(Q(m_shown.ShownSite()));
  m_goButton->setText(Q(Searching() ? kAbortText : kGoText));
}

void LinkPopPage::Enter() { ShowAddressNote(); }

void LinkPopPage::ShowAddressNote() {
  m_hosts = ReadEngineHosts(m_profile);
  const std::string note = linkpop::AddressNote(m_hosts);
  SetHelpNote(m_addressNote, note);
  m_addressNote->setVisible(!note.empty());
}

bool LinkPopPage::Leave() {
  const bool ok = ReadInput(false);
  WriteChartRange();
  return ok;
}

void LinkPopPage::SetBarRanges() {
  // A range of 0..0 would make the bar a busy indicator: with no length, bars stay empty.
  const int range = BarRange(m_chartRange);
  for (int i = 0; i < kEngineCount; ++i) SetBarRange(Bar(i), range > 0 ? range : 1);
  SetBarRange(m_majesticBar, range > 0 ? range : 1);
}

bool LinkPopPage::Searching() const {
  return std::any_of(m_jobs.begin(), m_jobs.end(), [](const auto& job) { return job != nullptr; });
}

void LinkPopPage::Go() {
  ReadInput(false);  // a bad Bar Range is reported and the old one used
  if (Searching()) {
    Abort();
    return;
  }
  m_site = NormalizeSite(m_site);
  if (m_site.empty()) return;
  ++m_search;
  const bool found = m_cache.LookupCache(m_site, m_engineNames, m_engineCounts);
  SetBarRanges();
  m_majesticSite = m_site;
  ShowMajesticCount();
  m_shown.EmptyBars();
  bool cached = false;
  for (int i = 0; i < kEngineCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (found && k < m_engineCounts.size() && IsUsableCount(m_engineCounts[k])) {
      m_shown.ShowCount(i, m_engineCounts[k], BarRange(m_chartRange));
      m_shown.SetShownSite(m_site);
      cached = true;
    } else {
      StartRetrieval(i);
    }
  }
  // The box shows the normalised site only with a cached count: otherwise it, and so the
  // history, keeps the site as typed.
  if (cached) ShowInput();
  ShowState();
  SaveHistory();
  WriteChartRange();
}

void LinkPopPage::StartRetrieval(int engine) {
  const LinkEngine& e = Engine(engine);
  const auto k = static_cast<std::size_t>(engine);
  m_askedHosts[k] = m_hosts[k];
  auto job = std::make_shared<LinkCountJob>(
      net::FetchRequest{.url = BuildLinkQuery(engine, m_site, m_hosts[k].host),
                        .byteLimit = kByteLimit,
                        .progressFormat = e.progressFormat},
      m_site);
  m_throttles[k]->Clear();
  const int search = m_search;
  m_throttles[k]->Follow(*job, [this, search, k] { return search == m_search && m_jobs[k]; });
  connect(
      job.get(), &LinkCountJob::finished, this,
      [this, search, engine](const std::vector<FoundCount>& counts, const std::string& reason,
                             bool answered) {
        if (search == m_search && m_jobs[static_cast<std::size_t>(engine)])
          OnFinished(engine, counts, reason, answered);
      },
      Qt::QueuedConnection);
  m_jobs[k] = job;
  net::StartJob(job);
}

void LinkPopPage::Abort() {
  std::vector<int> aborted;
  for (int i = 0; i < kEngineCount; ++i) {
    auto& job = m_jobs[static_cast<std::size_t>(i)];
    if (!job) continue;
    job->Abort();
    job.reset();
    m_throttles[static_cast<std::size_t>(i)]->Clear();
    aborted.push_back(i);
  }
  for (int i : aborted) ShowLinkCount(i, kAbortCount, m_site);
  m_shown.SetStatus(kAbortedStatus);
  ShowState();
  SaveHistory();
  WriteChartRange();
}

void LinkPopPage::ShowStatusText(const std::string& text) {
  const int engine = EngineIndexIn(text);
  // A text for an engine whose slot is empty comes from an aborted fetch and would hide
  // "Aborted!".
  if (engine >= 0 && !m_jobs[static_cast<std::size_t>(engine)]) return;
  ReadInput(true);
  m_shown.ShowProgress(engine, ProgressShownText(text));
  ShowInput();
  ShowState();
}

void LinkPopPage::OnFinished(int engine, const std::vector<FoundCount>& counts, std::string reason,
                             bool answered) {
  const auto k = static_cast<std::size_t>(engine);
  m_throttles[k]->Flush();
  const std::string site = m_jobs[k]->Site();
  m_jobs[k].reset();
  // A page's word is shown and stored only when it is a number: anything else could be made
  // to look like a count.
  bool counted = false;
  for (const FoundCount& found : counts) {
    if (!IsCountText(found.count)) continue;
    ShowLinkCount(found.engine, found.count, site);
    counted = counted || found.engine == engine;
  }
  if (counted) return;
  // A phase or byte count left behind would read as a fetch still under way.
  if (reason.empty()) reason = net::FailureText(net::Failure::BadAnswer);
  // Nothing is there to answer: neither the engine nor the network is to blame.
  if (!answered && m_askedHosts[k].kind != core::settings::EngineHost::Kind::Set)
    reason = kPlaceholderFailure;
  ReadInput(true);
  m_shown.ShowFailure(engine, std::move(reason));
  ShowInput();
  ShowState();
}

void LinkPopPage::ShowLinkCount(int engine, const std::string& countText, const std::string& site) {
  ReadInput(true);
  if (engine >= 0 && engine < kEngineCount) {
    SetBarRanges();
    if (CountValue(countText) == -1)
      m_shown.ShowAborted(engine);
    else
      m_shown.ShowCount(engine, countText, BarRange(m_chartRange));
  }
  m_shown.SetShownSite(site);
  ShowInput();
  ShowState();
  StoreCounts(site);
}

void LinkPopPage::StoreCounts(const std::string& site) {
  m_engineNames.clear();
  for (int i = 0; i < kEngineCount; ++i) m_engineNames.push_back(Engine(i).name);
  m_engineCounts = m_shown.Texts();
  m_cache.StoreInCache(site, m_engineNames, m_engineCounts);
}

void LinkPopPage::ShowCachedCounts() {
  ReadInput(false);
  if (Searching()) return;
  m_site = NormalizeSite(m_site);
  if (!m_cache.LookupCache(m_site, m_engineNames, m_engineCounts)) return;
  if (m_engineCounts.size() < static_cast<std::size_t>(kEngineCount)) return;
  for (int i = 0; i < kEngineCount; ++i)
    if (!IsUsableCount(m_engineCounts[static_cast<std::size_t>(i)])) return;
  SetBarRanges();
  for (int i = 0; i < kEngineCount; ++i)
    m_shown.ShowCount(i, m_engineCounts[static_cast<std::size_t>(i)], BarRange(m_chartRange));
  m_shown.SetShownSite(m_site);
  ShowInput();
  ShowState();
  m_majesticSite = m_site;
  ShowMajesticCount();
}

void LinkPopPage::ShowMajesticCount() {
  const toplists::TopLists& lists = m_lists->Lists();
  const bool present = lists.Has(toplists::TopList::Majestic);
  m_majesticDownload->setVisible(!present && !m_majesticWaiting);
  if (m_majesticWaiting) return;
  if (!present) {
    m_majesticLabel->setText(Q(kMajesticMissing));
    SetBarValue(m_majesticBar, 0);
    return;
  }
  if (m_majesticSite.empty()) {
    m_majesticLabel->clear();
    SetBarValue(m_majesticBar, 0);
    return;
  }
  const toplists::SiteLookup found = lists.Find(toplists::TopList::Majestic, m_majesticSite);
  if (!found.found) {
    m_majesticLabel->setText(Q(kMajesticNotListed));
    SetBarValue(m_majesticBar, 0);
    return;
  }
  std::string text = std::to_string(found.row.links);
  if (found.fromParent) text += " (" + found.domain + ")";
  m_majesticLabel->setText(Q(text));
  SetBarValue(m_majesticBar,
              BarPosition(static_cast<int>(std::min<std::uint32_t>(found.row.links, INT32_MAX)),
                          BarRange(m_chartRange)));
}

void LinkPopPage::DownloadMajestic() {
  m_majesticWaiting = true;
  m_majesticDownload->hide();
  m_majesticLabel->setText(Q(toplists::kFetchingLists));
  m_lists->StartUpdate();
}

void LinkPopPage::ShowDetailsMenu() {
  ReadInput(false);
  controls::Menu menu;
  for (int i : kDetailsOrder) {
    controls::MenuItem item;
    item.text = Engine(i).detailsText;
    item.handler = [this, i] { OpenLinkQuery(i); };
    item.enabled = !m_site.empty();
    menu.push_back(std::move(item));
  }
  controls::ShowPopupMenu(menu, m_detailsButton->mapToGlobal(m_detailsButton->rect().bottomLeft()));
}

void LinkPopPage::OpenLinkQuery(int engine) {
  ReadInput(false);
  m_site = NormalizeSite(m_site);
  net::OpenAddress(BuildLinkQuery(
      engine, m_site,
      m_hosts[static_cast<std::size_t>(engine)].host));  // failures are not reported here
}

void LinkPopPage::WipeCache() {
  if (controls::ShowMessage(kClearCacheQuestion, controls::Buttons::YesNoCancel) !=
      controls::Answer::Yes)
    return;
  m_cache.ClearCache();
  if (settings::Read(m_profile, settings::kClearLinkPopDDL) != 0) {
    m_siteBox->clear();
    m_siteBox->setEditText(QString());
  }
}

void LinkPopPage::LoadHistory() {
  controls::SetHistoryEntries(m_siteBox,
                              settings::LoadHistoryList(m_profile, settings::kLinkPopSection));
}

void LinkPopPage::SaveHistory() {
  if (const auto entries = controls::PutTextFirst(m_siteBox, m_historySize))
    settings::SaveHistoryList(m_profile, settings::kLinkPopSection, *entries);
}

void LinkPopPage::WriteChartRange() {
  settings::Write(m_profile, settings::kChartRange, m_chartRange);
}

}  // namespace ts::linkpop
