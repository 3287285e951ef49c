#include "sitepop/SitePopPage.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/BoundedWidth.h"
#include "controls/Clipboard.h"
#include "controls/MessageBox.h"
#include "controls/ReportList.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "net/OpenAddress.h"
#include "sitepop/Constants.h"
#include "sitepop/TrafficStats.h"

namespace ts::sitepop {

namespace {
using core::Q;
}  // namespace

SitePopPage::SitePopPage(core::ProfileStore& profile, std::string dataDir, QWidget* parent,
                         toplists::TopListsService* lists)
    : TabPage(kCaption, parent), m_profile(profile), m_dataDir(std::move(dataDir)), m_lists(lists) {
  if (!m_lists) {
    m_ownLists = std::make_unique<toplists::TopListsService>(m_dataDir);
    m_lists = m_ownLists.get();
  }
  connect(&m_throttle, &net::StatusThrottle::show, this,
          [this](const QString& text) { ShowStatusText(text.toStdString()); });
  connect(m_lists, &toplists::TopListsService::updateProgress, this,
          [this](int percent, const QString& text) {
            if (!m_waitingForLists) return;
            m_listProgress->setRange(0, percent < 0 ? 0 : 100);
            if (percent >= 0) m_listProgress->setValue(percent);
            ShowStatus(text.toStdString());
          });
  connect(m_lists, &toplists::TopListsService::updateFinished, this, &SitePopPage::OnListsFinished);
  connect(m_lists, &toplists::TopListsService::listsChanged, this, [this] {
    if (IsBuilt()) ShowSource();
  });
}

SitePopPage::~SitePopPage() {
  if (m_job) m_job->Abort();
}

std::string SitePopPage::SiteListPath() const { return m_dataDir + kSiteListFile; }

void SitePopPage::Build() {
  auto* layout = new QVBoxLayout(this);

  m_heading = new QLabel(Q(kHeading), this);
  QFont headingFont = m_heading->font();
  headingFont.setBold(true);
  m_heading->setFont(headingFont);
  layout->addWidget(m_heading);

  auto* group = new QGroupBox(Q(kGroupText), this);
  auto* row = new QHBoxLayout(group);
  m_addressEdit = new QLineEdit(group);
  m_goButton = new QPushButton(Q(kGoCaption), group);
  m_addButton = new QPushButton(Q(kAddCaption), group);
  m_menuButton = new QPushButton(Q(kMenuCaption), group);
  for (QPushButton* button : {m_goButton, m_addButton, m_menuButton}) button->setAutoDefault(false);
  row->addWidget(m_addressEdit, 1);
  row->addWidget(m_goButton);
  row->addWidget(m_addButton);
  row->addWidget(m_menuButton);
  layout->addWidget(group);

  m_statusLabel = new controls::ElidedLabel(this);
  m_statusLabel->setText(Q(kHint));
  layout->addWidget(m_statusLabel);
  m_listProgress = new QProgressBar(this);
  m_listProgress->setAccessibleName(toplists::kDownloadBarName);
  m_listProgress->setTextVisible(false);
  m_listProgress->setMaximumHeight(12);
  m_listProgress->hide();
  layout->addWidget(m_listProgress);
  // Offers a refresh of week-old lists without stopping anyone.
  auto* note = new QHBoxLayout;
  m_refreshNote = new QLabel(this);
  m_refreshButton = new QPushButton(Q(kUpdateListsCaption), this);
  m_refreshButton->setAutoDefault(false);
  note->addWidget(m_refreshNote, 1);
  note->addWidget(m_refreshButton);
  layout->addLayout(note);
  m_refreshNote->hide();
  m_refreshButton->hide();

  m_list = new controls::ReportList(this);
  m_list->setAccessibleName(Q(kSiteListName));
  m_list->SetContextMenuEnabled(true);
  // "Check Again" on many rows looks them all up in the lists.
  m_list->SetMultipleSelection(true);
  layout->addWidget(m_list, 1);

  connect(m_goButton, &QPushButton::clicked, this, &SitePopPage::Go);
  connect(m_addButton, &QPushButton::clicked, this, &SitePopPage::Add);
  connect(m_menuButton, &QPushButton::clicked, this, &SitePopPage::ShowMenuButtonMenu);
  connect(m_refreshButton, &QPushButton::clicked, this, [this] {
    m_pendingSites.clear();
    StartListDownload();
  });
  connect(m_list, &controls::ReportList::rowClicked, this, &SitePopPage::OnRowClick,
          Qt::QueuedConnection);
  connect(m_list, &controls::ReportList::rowDoubleClicked, this, &SitePopPage::OnRowClick,
          Qt::QueuedConnection);
  connect(m_list, &controls::ReportList::rowDoubleClicked, this, &SitePopPage::Go,
          Qt::QueuedConnection);
  connect(m_list, &controls::ReportList::headerClicked, this,
          [this](int column) { SortSites(column - 1); });
  connect(m_list, &controls::ReportList::contextMenuRequested, this,
          [this](QPoint position) { controls::ShowPopupMenu(SiteMenu(), position); });

  m_list->SetColumns(
      {kColumnSerial, kColumnRank, kColumnSite, kColumnLinks},
      {kNarrowColumnWidth, kNarrowColumnWidth,
       std::max(kNarrowColumnWidth, m_list->viewport()->width() - kOtherColumnsWidth),
       kNarrowColumnWidth});
  // The site column takes whatever width the window gives the list.
  m_list->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
  // A bold six-digit rank or "< 100000", or the top sites' six-digit link counts, do not fit
  // in 60 pixels with the cell insets (two space widths on each side), and a cut number is
  // no use.
  const QFontMetrics metrics(m_list->font());
  const int insets = 5 * metrics.horizontalAdvance(' ');
  m_list->setColumnWidth(
      1, std::max(kNarrowColumnWidth, metrics.horizontalAdvance(kWidestRankText) + insets));
  m_list->setColumnWidth(
      3, std::max(kNarrowColumnWidth, metrics.horizontalAdvance(kWidestLinksText) + insets));
  LoadSiteList();
  ShowSource();
}

bool SitePopPage::UsesTopLists() const {
  return core::settings::SitePopSource(m_profile) == core::settings::kSourceTopLists;
}

void SitePopPage::Enter() { ShowSource(); }

void SitePopPage::ShowSource() {
  const bool lists = UsesTopLists();
  m_heading->setText(Q(lists ? kListsHeading : kHeading));
  const std::string note =
      lists && !m_waitingForLists ? m_lists->RefreshNote(QDateTime::currentMSecsSinceEpoch()) : "";
  m_refreshNote->setText(Q(note));
  m_refreshNote->setVisible(!note.empty());
  m_refreshButton->setVisible(!note.empty());
}

// ---- the list and its file ----------------------------------------------------------------

void SitePopPage::LoadSiteList() {
  SiteListLoad load = sitepop::LoadSiteList(SiteListPath());
  m_rows = std::move(load.rows);
  m_legacy = std::move(load.legacy);
  ShowAllRows();
  if (load.damaged) controls::ShowWarning(load.error);
}

void SitePopPage::SaveSiteList() {
  // A file that cannot be written leaves the change in the list only.
  sitepop::SaveSiteList(SiteListPath(), m_rows, nullptr, &m_legacy);
}

std::vector<std::string> SitePopPage::RowTexts(std::size_t row) const {
  // Filled in place: a braced list would copy every text twice, on every row of a redraw.
  const SiteRow& r = m_rows[row];
  std::vector<std::string> texts;
  texts.reserve(4);
  texts.push_back(std::to_string(row + 1));
  texts.push_back(r.rank);
  texts.push_back(r.site);
  texts.push_back(r.links);
  return texts;
}

void SitePopPage::ShowAllRows() {
  std::vector<std::vector<std::string>> texts;
  texts.reserve(m_rows.size());
  for (std::size_t row = 0; row < m_rows.size(); ++row) texts.push_back(RowTexts(row));
  m_list->SetRows(std::move(texts));
}

void SitePopPage::ShowRow(int row) { m_list->SetRow(row, RowTexts(static_cast<std::size_t>(row))); }

void SitePopPage::RecordSiteResult(const std::string& site, int rank, int links,
                                   bool keepExisting) {
  RecordSiteTexts(site, RankText(rank), LinksText(links), keepExisting);
}

void SitePopPage::RecordSiteTexts(const std::string& site, const std::string& rankText,
                                  const std::string& linksText, bool keepExisting) {
  const RecordOutcome outcome =
      sitepop::RecordSiteTexts(m_rows, site, rankText, linksText, keepExisting);
  if (!ShowOutcome(outcome)) return;
  m_list->ScrollToRow(outcome.row);
  m_list->clearSelection();
  m_list->AddToSelection(outcome.row);
  SaveSiteList();
}

bool SitePopPage::ShowOutcome(const RecordOutcome& outcome) {
  if (outcome.full) {
    controls::ShowWarning(kListFullMessage);
    return false;
  }
  if (outcome.appended) {
    m_list->AppendRows({RowTexts(m_rows.size() - 1)});
  } else if (outcome.changed) {
    ShowRow(outcome.row);
  }
  return true;
}

void SitePopPage::SortSites(int key) {
  sitepop::SortSites(m_rows, key);
  // The rows exchange their texts; the selection stays where it was.
  const std::vector<int> selected = m_list->SelectedRows();
  ShowAllRows();
  m_list->SelectRows(selected);
  SaveSiteList();
}

bool SitePopPage::CurrentRowValid() const {
  const int row = m_list->CurrentRow();
  return row >= 0 && row < static_cast<int>(m_rows.size());
}

// ---- commands -----------------------------------------------------------------------------

controls::Menu SitePopPage::SiteMenu() {
  const bool noRows = m_rows.empty();
  const bool noRow = noRows || !CurrentRowValid();
  auto item = [](const char* text, std::function<void()> handler, bool greyed) {
    controls::MenuItem entry;
    entry.text = text;
    entry.handler = std::move(handler);
    entry.enabled = !greyed;
    return entry;
  };
  controls::MenuItem sort;
  sort.text = "Sort";
  sort.items = {
      item(
          "&Site wise", [this] { SortSites(kSortBySite); }, noRows),
      item(
          "&Rank Wise", [this] { SortSites(kSortByRank); }, noRows),
      item(
          "&Visit Wise", [this] { SortSites(kSortByLinks); }, noRows),
  };
  return {
      item(
          "&Delete", [this] { Delete(); }, noRow),
      item(
          "Clear &All", [this] { ClearAll(); }, noRows),
      controls::MenuItem::Separator(),
      item(
          "Check A&gain",
          [this] {
            QMetaObject::invokeMethod(this, &SitePopPage::CheckAgain, Qt::QueuedConnection);
          },
          noRow),
      controls::MenuItem::Separator(),
      sort,
      item(
          "&Copy Selection", [this] { CopySelection(); }, noRow),
      item(
          "Cop&y All", [this] { CopyAll(); }, noRows),
      controls::MenuItem::Separator(),
      item(
          "&Browse Website", [this] { BrowseWebsite(); }, noRow),
      item(
          "&Open Alexa Data", [this] { OpenAlexaData(); }, noRow),
  };
}

void SitePopPage::ShowMenuButtonMenu() {
  controls::ShowPopupMenu(SiteMenu(), m_menuButton->mapToGlobal(m_menuButton->rect().bottomLeft()));
}

void SitePopPage::Add() {
  RecordSiteResult(StripSchemePrefix(m_addressEdit->text().toStdString()), 0, 0, true);
}

void SitePopPage::Delete() {
  if (CurrentRowValid()) {
    const int row = m_list->CurrentRow();
    m_rows.erase(m_rows.begin() + row);
  }
  ShowAllRows();  // numbered 1 ... n again
  SaveSiteList();
}

void SitePopPage::ClearAll() {
  if (controls::ShowMessage(kClearAllQuestion, controls::Buttons::YesNoCancel) !=
      controls::Answer::Yes)
    return;
  m_rows.clear();
  m_list->SetRows({});
  SaveSiteList();
}

void SitePopPage::CopyAll() { controls::CopyTextToClipboard(CopyAllText(m_rows)); }

void SitePopPage::CopySelection() {
  if (CurrentRowValid())
    controls::CopyTextToClipboard(
        CopySelectionText(m_rows[static_cast<std::size_t>(m_list->CurrentRow())]));
}

void SitePopPage::BrowseWebsite() {
  if (CurrentRowValid())
    net::OpenAddress(SiteAddress(m_rows[static_cast<std::size_t>(m_list->CurrentRow())]));
}

void SitePopPage::OpenAlexaData() {
  net::OpenAddress(BuildAlexaUrl(m_addressEdit->text().toStdString()));
}

// ---- fetching -----------------------------------------------------------------------------

void SitePopPage::ShowFetching(bool fetching) {
  m_fetching = fetching;
  m_goButton->setText(Q(fetching ? kAbortCaption : kGoCaption));
}

void SitePopPage::ShowStatus(const std::string& text) { m_statusLabel->setText(Q(text)); }

void SitePopPage::ShowStatusText(const std::string& text) {
  ShowStatus(core::ReplaceAll(text, "\r\n", ""));
}

void SitePopPage::Go() {
  if (IsFetching() && m_waitingForLists) {
    m_lists->AbortUpdate();
    m_listsDownloadTried = false;  // an abort is no failure: the next Go tries again
    EndListDownload();
    ShowStatus(kHint);
    return;
  }
  if (!IsFetching() && UsesTopLists()) {
    LookUpInLists({StripSchemePrefix(m_addressEdit->text().toStdString())});
    return;
  }
  if (IsFetching()) {
    if (m_job) m_job->Abort();
    m_job.reset();
    ++m_generation;
    m_throttle.Clear();
    ShowFetching(false);
    ShowStatus(kHint);
    return;
  }
  // The box keeps what was typed.
  const std::string site = StripSchemePrefix(m_addressEdit->text().toStdString());
  auto job = std::make_shared<SiteStatsJob>(
      net::FetchRequest{.url = BuildAlexaUrl(site), .byteLimit = kByteLimit}, site);
  const int generation = ++m_generation;
  m_throttle.Follow(*job, [this, generation] { return generation == m_generation; });
  connect(
      job.get(), &SiteStatsJob::finished, this,
      [this, generation](const std::string& site, const SiteResult& outcome,
                         const std::string& reason) {
        if (generation != m_generation) return;
        m_throttle.Flush();
        if (!reason.empty())
          ShowStatus(reason);  // not the last phase, nor the hint
        else
          OnFinished(site, outcome);
        // The message box above may have let the user abort or start again meanwhile.
        if (generation != m_generation) return;
        m_job.reset();
        ShowFetching(false);
      },
      Qt::QueuedConnection);
  m_job = job;
  ShowFetching(true);
  net::StartJob(job);
}

void SitePopPage::OnFinished(const std::string& site, const SiteResult& outcome) {
  switch (outcome.kind) {
    case SiteResultKind::NotInTop: RecordSiteResult(site, -1, -1, false); break;
    case SiteResultKind::ServiceError: controls::ShowMessage(kAlexaErrorMessage); break;
    case SiteResultKind::Found: RecordSiteResult(site, outcome.rank, outcome.links, false); break;
    case SiteResultKind::NothingFound: break;
  }
  ShowStatus(kHint);
}

void SitePopPage::OnRowClick(int row) {
  const bool valid = row >= 0 && row < static_cast<int>(m_rows.size());
  if (valid) m_list->AddToSelection(row);
  const QString address = valid ? Q(m_rows[static_cast<std::size_t>(row)].site) : QString();
  if (m_addressEdit->text() != address) m_addressEdit->setText(address);
}

// ---- the top-site lists --------------------------------------------------------------------

void SitePopPage::CheckAgain() {
  if (!UsesTopLists()) {
    Go();
    return;
  }
  if (IsFetching()) return;
  std::vector<std::string> sites;
  for (int row : m_list->SelectedRows())
    if (row < static_cast<int>(m_rows.size()))
      sites.push_back(m_rows[static_cast<std::size_t>(row)].site);
  if (sites.empty() && CurrentRowValid())
    sites.push_back(m_rows[static_cast<std::size_t>(m_list->CurrentRow())].site);
  LookUpInLists(sites);
}

void SitePopPage::LookUpInLists(const std::vector<std::string>& sites) {
  if (!m_lists->HasBoth() && !m_listsDownloadTried) {
    m_pendingSites = sites;
    StartListDownload();
    return;
  }
  const toplists::TopLists& lists = m_lists->Lists();
  if (!lists.Has(toplists::TopList::Tranco) && !lists.Has(toplists::TopList::Majestic)) {
    ShowStatus(kListsUnavailable);
    return;
  }
  if (sites.size() == 1) {
    const toplists::SiteFigures figures = lists.FiguresOf(sites.front());
    RecordSiteTexts(sites.front(), figures.rank, figures.links, false);
  } else {
    // Many rows at once: each updated in place, the selection kept, the file written once.
    for (const std::string& site : sites) {
      const toplists::SiteFigures figures = lists.FiguresOf(site);
      if (!ShowOutcome(sitepop::RecordSiteTexts(m_rows, site, figures.rank, figures.links, false)))
        break;
    }
    SaveSiteList();
  }
  ShowStatus(kHint);
}

void SitePopPage::StartListDownload() {
  m_listsDownloadTried = true;
  m_waitingForLists = true;
  ShowFetching(true);
  m_listProgress->setRange(0, 0);
  m_listProgress->show();
  m_refreshNote->hide();
  m_refreshButton->hide();
  ShowStatus(toplists::kFetchingLists);
  m_lists->StartUpdate();
}

void SitePopPage::EndListDownload() {
  m_waitingForLists = false;
  m_listProgress->hide();
  ShowFetching(false);
  ShowSource();
}

void SitePopPage::OnListsFinished() {
  if (!m_waitingForLists) return;
  EndListDownload();
  if (!m_lists->Problems().empty()) controls::ShowWarning(m_lists->ProblemsMessage());
  std::vector<std::string> sites;
  sites.swap(m_pendingSites);
  if (!sites.empty()) {
    LookUpInLists(sites);
  } else {
    ShowStatus(kHint);
  }
}

}  // namespace ts::sitepop
