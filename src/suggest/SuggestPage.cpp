#include "suggest/SuggestPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include "controls/BoundedWidth.h"
#include "controls/Clipboard.h"
#include "controls/MessageBox.h"
#include "controls/ResultList.h"
#include "core/Csv.h"
#include "core/FileIo.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "net/OpenAddress.h"
#include "suggest/SuggestModel.h"
#include "suggest/SuggestSearch.h"

namespace ts::suggest {

namespace settings = core::settings;

namespace {

// The tab's own settings, beside the services' sections (Services.h).
constexpr const char* kSection = kTabSection;
constexpr const char* kExpandKey = "Expand";
std::string UseKey(const std::string& service) { return "Use " + service; }

using core::Q;

bool AskYes(const std::string& question) {
  return controls::ShowMessage(question, controls::Buttons::YesNoCancel) == controls::Answer::Yes;
}

// The bar of a search that ended with failures.
const QColor kFailedColour(0xc0, 0x39, 0x2b);
const QColor kPartialColour(0xd3, 0x8b, 0x10);

std::string WaitText(const std::string& service, int waitMs) {
  const int seconds = (waitMs + 999) / 1000;
  return service + " asked to slow down: waiting " + std::to_string(seconds) +
         (seconds == 1 ? " second." : " seconds.");
}

}  // namespace

SuggestPage::SuggestPage(core::ProfileStore& store, std::string dataDir, QWidget* parent)
    : TabPage(QString::fromLatin1(kCaption), parent),
      m_store(store),
      m_dataDir(std::move(dataDir)),
      m_model(new SuggestModel(this)),
      m_sorted(new SuggestSortModel(this)),
      m_search(new SuggestSearch(this)) {
  m_chooseCsvPath = [this](const QString& suggested) {
    return QFileDialog::getSaveFileName(this, QStringLiteral("Export CSV"), suggested,
                                        QStringLiteral("CSV files (*.csv);;All files (*)"));
  };
  connect(m_search, &SuggestSearch::answered, this, &SuggestPage::OnAnswer);
  connect(m_search, &SuggestSearch::problem, this, &SuggestPage::OnProblem);
  connect(m_search, &SuggestSearch::slowedDown, this, &SuggestPage::OnSlowedDown);
  connect(m_search, &SuggestSearch::progressed, this, &SuggestPage::OnProgress);
  connect(m_search, &SuggestSearch::finished, this, &SuggestPage::OnFinished);
}

// The search, a child, goes with the page: it aborts and waits for its workers. Nothing the
// cache holds is lost: a running write is waited for, and a due one is written here.
SuggestPage::~SuggestPage() {
  if (m_saving.valid()) m_saving.get();
  if (m_saveAgain) m_cache.Save(m_dataDir + SuggestCache::kFileName);
}

// The service table and the sorted view wait for the tab: nothing before it needs them, and the
// start of the program is not kept waiting.
void SuggestPage::Build() {
  m_table = LoadServices(m_store);
  m_sorted->SetSource(m_model);
  BuildWidgets();
  Initialise();
}

void SuggestPage::BuildWidgets() {
  auto* input = new QGroupBox(QStringLiteral("Type your main keyword(s) and click 'Go'"), this);
  m_keyword = new QComboBox(input);
  m_keyword->setEditable(true);
  m_keyword->setInsertPolicy(QComboBox::NoInsert);
  // The text is what the user typed, as on the keyword tabs: no completion from the history,
  // and Enter (the main window's Go) does not swap it for a matching entry.
  m_keyword->setCompleter(nullptr);
  disconnect(m_keyword->lineEdit(), &QLineEdit::editingFinished, m_keyword, nullptr);
  disconnect(m_keyword->lineEdit(), &QLineEdit::returnPressed, m_keyword, nullptr);
  m_keyword->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  controls::BoundDropDown(m_keyword);
  m_keyword->setObjectName(QStringLiteral("keyword"));
  m_go = new QPushButton(QString::fromLatin1(kGoText), input);
  m_go->setObjectName(QStringLiteral("go"));

  // The boxes scroll sideways when there are more than the window's width holds.
  auto* boxes = new QWidget;
  auto* services = new QHBoxLayout(boxes);
  services->setContentsMargins(0, 0, 0, 0);
  for (const Service& service : m_table.services) {
    auto* box = new QCheckBox(Q(service.name), boxes);
    box->setObjectName(Q("use " + service.name));
    m_serviceBoxes.push_back(box);
    services->addWidget(box);
  }
  services->addStretch();
  auto* serviceRow = new QScrollArea(input);
  serviceRow->setObjectName(QStringLiteral("services"));
  serviceRow->setFrameShape(QFrame::NoFrame);
  serviceRow->setWidgetResizable(true);
  serviceRow->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  serviceRow->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  serviceRow->setWidget(boxes);
  serviceRow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The row looks like the group it is in; room for the scroll bar only while it shows.
  serviceRow->viewport()->setAutoFillBackground(false);
  boxes->setAutoFillBackground(false);
  serviceRow->setFixedHeight(boxes->sizeHint().height());
  connect(serviceRow->horizontalScrollBar(), &QScrollBar::rangeChanged, serviceRow,
          [serviceRow, boxes](int, int most) {
            serviceRow->setFixedHeight(
                boxes->sizeHint().height() +
                (most > 0 ? serviceRow->horizontalScrollBar()->sizeHint().height() : 0));
          });

  m_market = new QComboBox(input);
  const std::string system = SystemMarket().Code();
  m_market->addItem(Q(system));
  for (const std::string& code : CommonMarkets())
    if (code != system) m_market->addItem(Q(code));
  m_market->setObjectName(QStringLiteral("market"));
  m_expand = new QCheckBox(QStringLiteral("&Expand: also the phrase with a-z and 0-9"), input);
  m_expand->setObjectName(QStringLiteral("expand"));

  auto* inputLayout = new QGridLayout(input);
  inputLayout->addWidget(m_keyword, 0, 0, 1, 3);
  inputLayout->addWidget(m_go, 0, 3);
  inputLayout->addWidget(serviceRow, 1, 0, 1, 4);
  inputLayout->addWidget(new QLabel(QStringLiteral("Language:"), input), 2, 0);
  inputLayout->addWidget(m_market, 2, 1);
  inputLayout->addWidget(m_expand, 2, 2, 1, 2);
  inputLayout->setColumnStretch(2, 1);

  auto* results = new QGroupBox(QStringLiteral("Suggestions for the above keyword(s)"), this);
  m_menuButton = new QPushButton(QStringLiteral("&Menu"), results);
  m_menuButton->setObjectName(QStringLiteral("menu"));
  m_wipe = new QPushButton(QStringLiteral("&Wipe Cache"), results);
  m_wipe->setObjectName(QStringLiteral("wipe"));
  m_shown = new controls::ElidedLabel(results);
  m_shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_shown->setObjectName(QStringLiteral("shown"));

  // The keyword tabs' list look: their font and row colours, a highlight across the row.
  m_list = new QTableView(results);
  m_list->setObjectName(QStringLiteral("list"));
  m_list->setFont(controls::ResultList::ListFont());
  QPalette palette = m_list->palette();
  palette.setColor(QPalette::Base, controls::kResultListEvenRow);
  palette.setColor(QPalette::AlternateBase, controls::kResultListOddRow);
  m_list->setPalette(palette);
  m_list->setAlternatingRowColors(true);
  m_list->setModel(m_sorted);
  m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_list->setShowGrid(false);
  m_list->setWordWrap(false);
  m_list->setContextMenuPolicy(Qt::CustomContextMenu);
  m_list->verticalHeader()->hide();
  m_list->horizontalHeader()->setStretchLastSection(false);
  m_list->horizontalHeader()->setSectionResizeMode(SuggestModel::kPhraseColumn,
                                                   QHeaderView::Stretch);
  m_list->setSortingEnabled(true);
  m_list->sortByColumn(SuggestModel::kServicesColumn, Qt::DescendingOrder);

  m_progress = new QProgressBar(results);
  m_progress->setRange(0, 1);
  m_progress->setValue(0);
  m_progress->setTextVisible(false);  // nothing to count before the first search
  m_status = new QLabel(results);
  m_status->setWordWrap(true);
  m_status->setTextFormat(Qt::PlainText);
  m_status->setObjectName(QStringLiteral("status"));
  m_progress->setObjectName(QStringLiteral("progress"));

  auto* commands = new QHBoxLayout;
  commands->addWidget(m_menuButton);
  commands->addWidget(m_wipe);
  commands->addWidget(m_shown, 1);
  auto* resultsLayout = new QVBoxLayout(results);
  resultsLayout->addLayout(commands);
  resultsLayout->addWidget(m_list, 1);
  resultsLayout->addWidget(m_progress);
  resultsLayout->addWidget(m_status);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(input);
  layout->addWidget(results, 1);

  connect(m_go, &QPushButton::clicked, this, &SuggestPage::Go);
  connect(m_keyword, &QComboBox::activated, this, &SuggestPage::OnHistoryPicked);
  connect(m_menuButton, &QPushButton::clicked, this, &SuggestPage::ShowMenu);
  connect(m_wipe, &QPushButton::clicked, this, &SuggestPage::WipeCache);
  connect(m_list, &QTableView::doubleClicked, this, &SuggestPage::OnDoubleClick);
  connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    controls::ShowPopupMenu(CommandsMenu(), m_list->viewport()->mapToGlobal(at));
  });
}

void SuggestPage::Enter() { LoadHistory(); }

void SuggestPage::Initialise() {
  for (std::size_t i = 0; i < m_serviceBoxes.size(); ++i)
    m_serviceBoxes[i]->setChecked(
        m_store.GetProfileInt(kSection, UseKey(m_table.services[i].name), 1) != 0);
  const int market = m_market->findText(Q(m_store.GetProfileString(kSection, kMarketKey, "")));
  if (market >= 0) m_market->setCurrentIndex(market);
  m_expand->setChecked(m_store.GetProfileInt(kSection, kExpandKey, 0) != 0);
  for (QCheckBox* box : m_serviceBoxes)
    connect(box, &QCheckBox::toggled, this, &SuggestPage::RememberChoices);
  connect(m_expand, &QCheckBox::toggled, this, &SuggestPage::RememberChoices);
  connect(m_market, &QComboBox::currentIndexChanged, this, &SuggestPage::RememberChoices);

  m_cache.Initialise(settings::KeywordHistorySize(m_store));
  std::vector<std::string> notes = m_table.problems;
  if (settings::Read(m_store, settings::kClearCacheAtStart) == 0) {
    std::string message;
    if (m_cache.Load(m_dataDir + SuggestCache::kFileName, &message) ==
        SuggestCache::LoadResult::Damaged)
      controls::ShowWarning(message);
  }
  LoadHistory();
  // The newest search shows again, as it was.
  if (const std::optional<SearchKey> newest = m_cache.Newest()) {
    m_keyword->setEditText(Q(newest->phrase));
    ShowCached(*newest);
  }
  if (!notes.empty()) {
    std::string text;
    for (const std::string& note : notes) text += (text.empty() ? "" : " ") + note;
    SetStatus(text);
  }
}

void SuggestPage::RememberChoices() {
  for (std::size_t i = 0; i < m_serviceBoxes.size(); ++i)
    m_store.WriteProfileInt(kSection, UseKey(m_table.services[i].name),
                            m_serviceBoxes[i]->isChecked() ? 1 : 0);
  m_store.WriteProfileString(kSection, kMarketKey, m_market->currentText().toStdString());
  m_store.WriteProfileInt(kSection, kExpandKey, m_expand->isChecked() ? 1 : 0);
}

void SuggestPage::LoadHistory() {
  const QString text = m_keyword->currentText();
  m_keyword->clear();
  for (const std::string& entry :
       settings::LoadHistoryList(m_store, settings::KeywordHistorySection(m_store, kHistoryName)))
    m_keyword->addItem(Q(entry));
  m_keyword->setEditText(m_keyword->count() > 0 ? m_keyword->itemText(0) : text);
}

void SuggestPage::SaveHistory(const std::string& phrase) {
  const std::string section = settings::KeywordHistorySection(m_store, kHistoryName);
  std::vector<std::string> entries = settings::LoadHistoryList(m_store, section);
  settings::AddToHistory(entries, phrase, settings::KeywordHistorySize(m_store));
  settings::SaveHistoryList(m_store, section, entries);
  m_keyword->clear();
  for (const std::string& entry : entries) m_keyword->addItem(Q(entry));
  m_keyword->setCurrentIndex(0);
}

std::vector<Service> SuggestPage::ChosenServices() const {
  std::vector<Service> chosen;
  for (std::size_t i = 0; i < m_serviceBoxes.size(); ++i)
    if (m_serviceBoxes[i]->isChecked()) chosen.push_back(m_table.services[i]);
  return chosen;
}

Market SuggestPage::ChosenMarket() const {
  Market market = SystemMarket();
  ParseMarket(m_market->currentText().toStdString(), market);
  return market;
}

SearchKey SuggestPage::KeyFromWidgets() const {
  SearchKey key{core::Trim(m_keyword->currentText().toStdString()),
                {},
                ChosenMarket().Code(),
                m_expand->isChecked()};
  for (const Service& service : ChosenServices()) key.services.push_back(service.name);
  return key;
}

void SuggestPage::Go() {
  if (!IsBuilt()) return;  // no widgets to read yet
  if (m_search->Running()) {
    Abort();
    return;
  }
  const SearchKey key = KeyFromWidgets();
  if (key.phrase.empty()) {
    SetStatus("Type a keyword first.");
    return;
  }
  if (key.services.empty()) {
    SetStatus("Choose at least one service.");
    return;
  }
  SaveHistory(key.phrase);
  if (!ShowCached(key)) Start(key);
}

bool SuggestPage::ShowCached(const SearchKey& key) {
  std::vector<MergedRow> rows;
  if (!m_cache.Lookup(key, rows)) return false;
  m_shownKey = key;
  m_problems.clear();
  m_model->Show(key.services, std::move(rows));
  m_shown->setText(Q(key.phrase));
  ShowBar(Bar::Cached, 1, 1);
  SetStatus(kResultsShown);
  return true;
}

void SuggestPage::Start(const SearchKey& key) {
  m_shownKey = key;
  m_problems.clear();
  m_waitNote.clear();
  m_answered = 0;
  m_model->Reset(key.services);
  m_shown->setText(Q(key.phrase));
  m_go->setText(QString::fromLatin1(kGoText));
  m_search->Start(ChosenServices(), QueriesFor(key.phrase, key.expand), ChosenMarket());
  if (m_search->Running()) m_go->setText(QString::fromLatin1(kAbortText));
}

void SuggestPage::Abort() {
  m_search->Abort();
  m_go->setText(QString::fromLatin1(kGoText));
  SetStatus(kAborted);
}

void SuggestPage::OnAnswer(int service, const std::vector<std::string>& suggestions) {
  ++m_answered;
  m_model->Add(service, suggestions);
}

void SuggestPage::OnProblem(int, const QString& text) {
  const std::string sentence = text.toStdString();
  if (std::find(m_problems.begin(), m_problems.end(), sentence) == m_problems.end())
    m_problems.push_back(sentence);
}

void SuggestPage::OnSlowedDown(int service, int waitMs) {
  m_waitNote = WaitText(m_shownKey.services.at(static_cast<std::size_t>(service)), waitMs);
  SetStatus(m_waitNote);
}

void SuggestPage::OnProgress(int finished, int total) {
  if (!m_search->Running()) return;
  ShowBar(Bar::Running, finished, total);
  std::string text =
      std::to_string(finished) + " of " + std::to_string(total) + " requests answered.";
  if (!m_waitNote.empty()) text += " " + m_waitNote;
  if (!m_problems.empty()) text += " " + m_problems.back();
  SetStatus(text);
}

void SuggestPage::OnFinished() {
  m_go->setText(QString::fromLatin1(kGoText));
  const int total = m_search->Total();
  ShowBar(m_answered >= total ? Bar::Complete
          : m_answered == 0   ? Bar::Failed
                              : Bar::Partial,
          m_answered, total);
  const auto& rows = m_model->List().Rows();
  if (!rows.empty()) {
    m_cache.Store(m_shownKey, rows);
    SaveCache();
  }
  std::string text;
  for (const std::string& p : m_problems) text += (text.empty() ? "" : " ") + p;
  if (text.empty()) text = rows.empty() ? kNoSuggestions : kResultsShown;
  SetStatus(text);
}

void SuggestPage::OnHistoryPicked() {
  if (m_search->Running()) return;
  SearchKey key = KeyFromWidgets();
  std::vector<MergedRow> rows;
  if (m_cache.Lookup(key, rows)) Go();
}

void SuggestPage::OnDoubleClick() {
  const std::string phrase = CurrentPhrase();
  if (phrase.empty()) return;
  if (m_search->Running()) Abort();
  m_keyword->setEditText(Q(phrase));
  Go();
}

void SuggestPage::WipeCache() {
  if (!AskYes("Clear all cache?")) return;
  m_cache.Wipe();
  settings::SaveHistoryList(m_store, settings::KeywordHistorySection(m_store, kHistoryName), {});
  m_keyword->clear();
  m_keyword->setEditText(QString());
  SaveCache();
}

void SuggestPage::SaveCache() {
  if (m_saving.valid()) {
    m_saveAgain = true;
    return;
  }
  m_saveAgain = false;
  // The copy is quick; turning it into the file's text and writing it are what take time.
  m_saving = std::async(
      std::launch::async, [this, cache = m_cache, path = m_dataDir + SuggestCache::kFileName] {
        std::string error;
        std::optional<std::string> outcome;
        if (!cache.Save(path, &error)) outcome = error;
        // Dropped when the page is gone; its end has waited for this write by then.
        QMetaObject::invokeMethod(this, &SuggestPage::OnCacheSaved, Qt::QueuedConnection);
        return outcome;
      });
}

void SuggestPage::OnCacheSaved() {
  if (!m_saving.valid()) return;
  if (const std::optional<std::string> error = m_saving.get()) {
    const std::string sentence = "The Suggest cache could not be saved: " + *error + ".";
    m_problems.push_back(sentence);
    if (m_search->Running()) {
      SetStatus(m_status->text().toStdString() + " " + sentence);
    } else {
      std::string text;
      for (const std::string& p : m_problems) text += (text.empty() ? "" : " ") + p;
      SetStatus(text);
    }
  }
  if (m_saveAgain) SaveCache();
}

void SuggestPage::SetStatus(const std::string& text) { m_status->setText(Q(text)); }

void SuggestPage::ShowBar(Bar state, int answered, int total) {
  m_bar = state;
  QPalette palette = m_progress->palette();
  palette.setColor(QPalette::Highlight, state == Bar::Failed ? kFailedColour
                                        : state == Bar::Partial
                                            ? kPartialColour
                                            : QApplication::palette().color(QPalette::Highlight));
  m_progress->setPalette(palette);
  m_progress->setTextVisible(true);
  const QString of = QString::number(answered) + QStringLiteral(" of ") + QString::number(total);
  switch (state) {
    case Bar::None:
      m_progress->setTextVisible(false);
      m_progress->setRange(0, 1);
      m_progress->setValue(0);
      return;
    case Bar::Running:
      m_progress->setFormat(of);
      m_progress->setRange(0, std::max(total, 1));
      m_progress->setValue(answered);
      return;
    case Bar::Complete: m_progress->setFormat(of + QStringLiteral(" answered")); break;
    case Bar::Partial:
      m_progress->setFormat(of + QStringLiteral(" answered, the rest failed"));
      break;
    case Bar::Failed:
      m_progress->setFormat(QStringLiteral("None of %1 answered").arg(total));
      break;
    case Bar::Cached: m_progress->setFormat(QStringLiteral("From the cache")); break;
  }
  // A finished search fills the bar; its colour and text tell how it went.
  m_progress->setRange(0, 1);
  m_progress->setValue(1);
}

std::string SuggestPage::CurrentPhrase() const {
  const QModelIndex current = m_list->currentIndex();
  if (!current.isValid()) return {};
  const int row = m_sorted->SourceRow(current.row());
  return row < 0 ? std::string() : m_model->PhraseAt(row);
}

std::vector<std::string> SuggestPage::ShownPhrases() const {
  std::vector<std::string> phrases;
  for (int r = 0; r < m_sorted->rowCount(); ++r)
    phrases.push_back(m_model->PhraseAt(m_sorted->SourceRow(r)));
  return phrases;
}

void SuggestPage::CopyList() {
  std::string text;
  for (int r = 0; r < m_sorted->rowCount(); ++r) {
    const core::CsvRecord cells = m_model->RowTexts(m_sorted->SourceRow(r));
    text += core::CsvLine({cells[0], cells[1]});
  }
  controls::CopyTextToClipboard(text);
}

void SuggestPage::CopySelection() {
  const std::string phrase = CurrentPhrase();
  if (!phrase.empty()) controls::CopyTextToClipboard(phrase);
}

void SuggestPage::CopyToPad() {
  const std::string phrase = CurrentPhrase();
  if (!phrase.empty()) emit addToPad({phrase});
}

void SuggestPage::CopyAllToPad() { emit addToPad(ShownPhrases()); }

void SuggestPage::OpenIn(const Service& service) {
  const std::string phrase = CurrentPhrase();
  if (phrase.empty()) return;
  const net::OpenResult opened = net::OpenAddress(SearchAddress(service, phrase, ChosenMarket()));
  if (opened != net::OpenResult::Opened) net::ReportOpenError(opened);
}

void SuggestPage::ExportCsv() {
  // The phrase only suggests a file name; the user picks the place.
  QString name = Q(m_shownKey.phrase).simplified();
  name.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")), QStringLiteral("_"));
  if (name.isEmpty()) name = QStringLiteral("suggestions");
  const QString path = m_chooseCsvPath(QDir::home().filePath(name + QStringLiteral(".csv")));
  if (path.isEmpty()) return;
  std::vector<core::CsvRecord> records;
  for (int r = 0; r < m_sorted->rowCount(); ++r)
    records.push_back(m_model->RowTexts(m_sorted->SourceRow(r)));
  std::string error;
  if (!core::SaveWholeFile(path.toStdString(), core::CsvText(m_model->HeaderTexts(), records),
                           &error))
    controls::ShowWarning("The list could not be saved as " + path.toStdString() + ": " + error);
}

controls::Menu SuggestPage::CommandsMenu() {
  const bool hasPhrase = !CurrentPhrase().empty();
  auto item = [](std::string text, std::function<void()> handler, bool enabled = true) {
    controls::MenuItem made;
    made.text = std::move(text);
    made.handler = std::move(handler);
    made.enabled = enabled;
    return made;
  };
  controls::Menu menu{
      item("&Copy the List", [this] { CopyList(); }),
      item(
          "Copy &Selection", [this] { CopySelection(); }, hasPhrase),
      item(
          "Copy to &kPad", [this] { CopyToPad(); }, hasPhrase),
      item("Copy All to kPad", [this] { CopyAllToPad(); }),
      controls::MenuItem::Separator(),
  };
  for (const Service& service : m_table.services)
    if (!service.searchTemplate.empty())
      menu.push_back(item(
          "Open in " + service.name, [this, service] { OpenIn(service); }, hasPhrase));
  menu.push_back(controls::MenuItem::Separator());
  menu.push_back(item("Export CSV...", [this] { ExportCsv(); }));
  return menu;
}

void SuggestPage::ShowMenu() {
  controls::ShowPopupMenu(CommandsMenu(),
                          m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height())));
}

}  // namespace ts::suggest
