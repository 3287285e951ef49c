#include "suggest/SuggestPage.h"

#include <optional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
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
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>
#include <unordered_set>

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
#include "suggest/SuggestTreeModel.h"

namespace ts::suggest {

namespace settings = core::settings;

namespace {

// The tab's own settings, beside the services' sections (Services.h).
constexpr const char* kSection = kTabSection;
constexpr const char* kExpandKey = "Expand";
constexpr const char* kGroupedKey = "Grouped";
std::string UseKey(const std::string& service) { return "Use " + service; }
std::string SetKey(const std::string& set) { return "Word set " + set; }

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

std::string Plural(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// New phrases on a light green, dropped ones greyed, in the table and the tree alike.
class ChangeDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant change = index.data(SuggestModel::kChangeRole);
    if (!change.isValid()) return;
    if (change.toInt() == static_cast<int>(Change::New)) {
      option->backgroundBrush = QColor(0xD4, 0xF0, 0xC8);
    } else if (change.toInt() == static_cast<int>(Change::Dropped)) {
      option->palette.setColor(QPalette::Text, QColor(0x80, 0x80, 0x80));
      option->palette.setColor(QPalette::HighlightedText, QColor(0xD0, 0xD0, 0xD0));
      option->font.setItalic(true);
    }
  }
};

}  // namespace

SuggestPage::SuggestPage(core::ProfileStore& store, std::string dataDir, QWidget* parent)
    : TabPage(QString::fromLatin1(kCaption), parent),
      m_store(store),
      m_dataDir(std::move(dataDir)),
      m_model(new SuggestModel(this)),
      m_sorted(new SuggestSortModel(this)),
      m_treeModel(new SuggestTreeModel(this)),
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
  connect(this, &SuggestPage::cacheSaved, this, &SuggestPage::OnCacheSaved, Qt::QueuedConnection);
  connect(this, &SuggestPage::snapshotWritten, this, &SuggestPage::FinishSnapshot,
          Qt::QueuedConnection);
}

// The search, a child, goes with the page: it aborts and waits for its workers. Nothing the
// cache holds is lost: a running write is waited for, and a due one is written here. So is
// the running snapshot write.
SuggestPage::~SuggestPage() {
  if (m_keeping.valid()) m_keeping.get();
  if (m_saving.valid()) m_saving.get();
  if (m_saveAgain) m_cache.Save(m_dataDir + SuggestCache::kFileName);
}

// The service table and the sorted view wait for the tab: nothing before it needs them, and the
// start of the program is not kept waiting.
void SuggestPage::Build() {
  m_table = LoadServices(m_store);
  m_modifiers = LoadModifiers(m_store);
  m_sorted->SetSource(m_model);
  m_treeModel->SetSource(m_model);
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
  m_again = new QPushButton(QString::fromLatin1(kSearchAgainText), input);
  m_again->setObjectName(QStringLiteral("again"));
  m_again->setToolTip(
      QStringLiteral("Ask the services even when the cache has this search, and show what "
                     "changed since the search before"));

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
  auto* expansion = new QHBoxLayout;
  expansion->addWidget(m_expand);
  for (const ModifierSet& set : m_modifiers.sets) {
    auto* box = new QCheckBox(Q(set.name), input);
    box->setObjectName(Q("set " + set.name));
    std::string words;
    for (const std::string& word : set.words) words += (words.empty() ? "" : ", ") + word;
    box->setToolTip(Q((set.place == Place::Before ? "Also each of these before the phrase: "
                                                  : "Also the phrase followed by each of: ") +
                      words));
    m_setBoxes.push_back(box);
    expansion->addWidget(box);
  }
  expansion->addStretch();

  auto* inputLayout = new QGridLayout(input);
  inputLayout->addWidget(m_keyword, 0, 0, 1, 3);
  inputLayout->addWidget(m_go, 0, 3);
  inputLayout->addWidget(m_again, 0, 4);
  inputLayout->addWidget(serviceRow, 1, 0, 1, 5);
  auto* marketLabel = new QLabel(QStringLiteral("&Language:"), input);
  marketLabel->setBuddy(m_market);
  inputLayout->addWidget(marketLabel, 2, 0);
  inputLayout->addWidget(m_market, 2, 1);
  inputLayout->addLayout(expansion, 2, 2, 1, 3);
  inputLayout->setColumnStretch(2, 1);

  auto* results = new QGroupBox(QStringLiteral("Suggestions for the above keyword(s)"), this);
  m_menuButton = new QPushButton(QStringLiteral("&Menu"), results);
  m_menuButton->setObjectName(QStringLiteral("menu"));
  m_wipe = new QPushButton(QStringLiteral("&Wipe Cache"), results);
  m_wipe->setObjectName(QStringLiteral("wipe"));
  m_deleteHistory = new QPushButton(QStringLiteral("Delete &history"), results);
  m_deleteHistory->setObjectName(QStringLiteral("delete history"));
  m_grouped = new QCheckBox(QStringLiteral("G&rouped"), results);
  m_grouped->setObjectName(QStringLiteral("grouped"));
  m_grouped->setToolTip(QStringLiteral("One branch per letter or word the phrase was asked with"));
  m_compare = new QComboBox(results);
  m_compare->setObjectName(QStringLiteral("compare"));
  m_compare->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  auto* compareLabel = new QLabel(QStringLiteral("&Compare with:"), results);
  compareLabel->setBuddy(m_compare);
  m_shown = new controls::ElidedLabel(results);
  m_shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_shown->setObjectName(QStringLiteral("shown"));

  // The keyword tabs' list look: their font and row colours, a highlight across the row.
  m_list = new QTableView(results);
  m_list->setObjectName(QStringLiteral("list"));
  m_list->setAccessibleName(results->title());
  m_list->setFont(controls::ResultList::ListFont());
  QPalette palette = m_list->palette();
  palette.setColor(QPalette::Base, controls::kResultListEvenRow);
  palette.setColor(QPalette::AlternateBase, controls::kResultListOddRow);
  m_list->setPalette(palette);
  m_list->setAlternatingRowColors(true);
  m_list->setModel(m_sorted);
  m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab goes on to the next control; the arrow keys move between rows.
  m_list->setTabKeyNavigation(false);
  m_list->setShowGrid(false);
  m_list->setWordWrap(false);
  m_list->setContextMenuPolicy(Qt::CustomContextMenu);
  m_list->verticalHeader()->hide();
  m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 4);
  // The numbers' columns are fitted by FitColumns; the phrases get the room that is left.
  m_list->horizontalHeader()->setStretchLastSection(false);
  m_list->horizontalHeader()->setSectionResizeMode(SuggestModel::kPhraseColumn,
                                                   QHeaderView::Stretch);
  m_list->setSortingEnabled(true);
  m_list->sortByColumn(SuggestModel::kServicesColumn, Qt::DescendingOrder);
  m_list->setItemDelegate(new ChangeDelegate(m_list));

  m_tree = new QTreeView(results);
  m_tree->setObjectName(QStringLiteral("tree"));
  m_tree->setFont(m_list->font());
  m_tree->setPalette(palette);
  m_tree->setAlternatingRowColors(true);
  m_tree->setModel(m_treeModel);
  m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_tree->setAccessibleName(results->title());
  m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_tree->setExpandsOnDoubleClick(false);
  m_tree->setUniformRowHeights(true);
  m_tree->setWordWrap(false);
  m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
  m_tree->header()->setStretchLastSection(false);
  m_tree->header()->setSectionResizeMode(SuggestModel::kPhraseColumn, QHeaderView::Stretch);
  m_tree->setItemDelegate(new ChangeDelegate(m_tree));

  // A changed row only ever gets a better (smaller) position, so it never widens a column.
  connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
    m_widestNumber = 0;
    m_widestGroup = 0;
    FitColumns(0, m_model->rowCount() - 1);
  });
  connect(m_model, &QAbstractItemModel::rowsInserted, this,
          [this](const QModelIndex&, int first, int last) { FitColumns(first, last); });
  // A changed row may have a group of another width.
  connect(
      m_model, &QAbstractItemModel::dataChanged, this,
      [this](const QModelIndex& from, const QModelIndex& to) { FitColumns(from.row(), to.row()); });
  FitColumns(0, m_model->rowCount() - 1);

  m_views = new QStackedWidget(results);
  m_views->addWidget(m_list);
  m_views->addWidget(m_tree);

  m_progress = new QProgressBar(results);
  m_progress->setRange(0, 1);
  m_progress->setValue(0);
  m_progress->setTextVisible(false);  // nothing to count before the first search
  m_progress->setAccessibleName(QStringLiteral("Requests answered"));
  m_status = new QLabel(results);
  m_status->setWordWrap(true);
  m_status->setTextFormat(Qt::PlainText);
  m_status->setObjectName(QStringLiteral("status"));
  m_progress->setObjectName(QStringLiteral("progress"));

  auto* commands = new QHBoxLayout;
  commands->addWidget(m_menuButton);
  commands->addWidget(m_wipe);
  commands->addWidget(m_deleteHistory);
  commands->addWidget(m_grouped);
  commands->addWidget(compareLabel);
  commands->addWidget(m_compare);
  commands->addWidget(m_shown, 1);
  auto* resultsLayout = new QVBoxLayout(results);
  resultsLayout->addLayout(commands);
  resultsLayout->addWidget(m_views, 1);
  resultsLayout->addWidget(m_progress);
  resultsLayout->addWidget(m_status);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(input);
  layout->addWidget(results, 1);

  connect(m_go, &QPushButton::clicked, this, &SuggestPage::Go);
  connect(m_again, &QPushButton::clicked, this, &SuggestPage::SearchAgain);
  connect(m_deleteHistory, &QPushButton::clicked, this, &SuggestPage::ShowDeleteMenu);
  connect(m_compare, &QComboBox::activated, this, &SuggestPage::OnComparisonPicked);
  connect(m_tree, &QTreeView::doubleClicked, this, &SuggestPage::OnDoubleClick);
  connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    controls::ShowPopupMenu(CommandsMenu(), m_tree->viewport()->mapToGlobal(at));
  });
  connect(m_tree, &QTreeView::collapsed, this, [this](const QModelIndex& branch) {
    m_collapsed.insert(branch.data(SuggestTreeModel::kGroupRole).toString());
  });
  connect(m_tree, &QTreeView::expanded, this, [this](const QModelIndex& branch) {
    m_collapsed.remove(branch.data(SuggestTreeModel::kGroupRole).toString());
  });
  connect(m_treeModel, &QAbstractItemModel::modelAboutToBeReset, this,
          &SuggestPage::OnTreeAboutToReset);
  connect(m_treeModel, &QAbstractItemModel::modelReset, this, &SuggestPage::OnTreeReset);
  connect(m_keyword, &QComboBox::activated, this, &SuggestPage::OnHistoryPicked);
  connect(m_menuButton, &QPushButton::clicked, this, &SuggestPage::ShowMenu);
  connect(m_wipe, &QPushButton::clicked, this, &SuggestPage::WipeCache);
  connect(m_list, &QTableView::doubleClicked, this, &SuggestPage::OnDoubleClick);
  connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    controls::ShowPopupMenu(CommandsMenu(), m_list->viewport()->mapToGlobal(at));
  });
}

void SuggestPage::Enter() { LoadHistory(); }

// A number or group column is as wide as its heading or its widest text, whichever is wider.
void SuggestPage::FitColumns(int firstRow, int lastRow) {
  const std::vector<MergedRow>& rows = m_model->List().Rows();
  const QFontMetrics metrics(m_list->font());
  const int insets = 4 * metrics.horizontalAdvance(QLatin1Char(' '));
  m_widestNumber = std::max(m_widestNumber, static_cast<int>(m_model->ServiceNames().size()));
  for (int r = std::max(firstRow, 0); r <= lastRow && r < static_cast<int>(rows.size()); ++r) {
    const MergedRow& row = rows[static_cast<std::size_t>(r)];
    for (int position : row.positions) m_widestNumber = std::max(m_widestNumber, position);
    m_widestGroup = std::max(m_widestGroup, metrics.horizontalAdvance(Q(row.group)) + insets);
  }
  // A group that is the whole phrase would take the phrases' room: it is cut instead.
  const int group = std::min(m_widestGroup, 8 * metrics.averageCharWidth() + insets);
  const int digits = static_cast<int>(QString::number(m_widestNumber).size());
  const int numbers = metrics.horizontalAdvance(QString(digits, QLatin1Char('0'))) + insets;
  for (QTreeView* tree : {static_cast<QTreeView*>(nullptr), m_tree}) {
    QHeaderView* header = tree ? tree->header() : m_list->horizontalHeader();
    header->resizeSection(SuggestModel::kGroupColumn,
                          std::max(header->sectionSizeHint(SuggestModel::kGroupColumn), group));
    // The New and Moved columns after them are fitted when a comparison is shown.
    for (int column = SuggestModel::kServicesColumn; column < m_model->NewColumn(); ++column)
      header->resizeSection(column, std::max(header->sectionSizeHint(column), numbers));
  }
}

void SuggestPage::Initialise() {
  for (std::size_t i = 0; i < m_serviceBoxes.size(); ++i)
    m_serviceBoxes[i]->setChecked(
        m_store.GetProfileInt(kSection, UseKey(m_table.services[i].name), 1) != 0);
  const int market = m_market->findText(Q(m_store.GetProfileString(kSection, kMarketKey, "")));
  if (market >= 0) m_market->setCurrentIndex(market);
  m_expand->setChecked(m_store.GetProfileInt(kSection, kExpandKey, 0) != 0);
  for (std::size_t i = 0; i < m_setBoxes.size(); ++i)
    m_setBoxes[i]->setChecked(
        m_store.GetProfileInt(kSection, SetKey(m_modifiers.sets[i].name), 0) != 0);
  SetGrouped(m_store.GetProfileInt(kSection, kGroupedKey, 0) != 0);

  m_cache.Initialise(settings::KeywordHistorySize(m_store));
  std::vector<std::string> notes = m_table.problems;
  notes.insert(notes.end(), m_modifiers.problems.begin(), m_modifiers.problems.end());
  {
    // A file set aside, or a history that cannot be kept, is said once here.
    std::string message;
    m_history.Open(m_dataDir + SearchHistory::kFileName, &message);
    if (!message.empty()) controls::ShowWarning(message);
  }
  if (settings::Read(m_store, settings::kClearCacheAtStart) == 0) {
    std::string message;
    if (m_cache.Load(m_dataDir + SuggestCache::kFileName, &message) ==
        SuggestCache::LoadResult::Damaged)
      controls::ShowWarning(message);
  }
  // The newest search shows again, and the boxes show how it was asked, so that Go asks what
  // is on the screen. The remembered choices are rewritten only when the user changes one.
  const std::optional<SearchKey> newest = m_cache.Newest();
  if (newest) ShowChoicesOf(*newest);

  for (QCheckBox* box : m_serviceBoxes)
    connect(box, &QCheckBox::toggled, this, &SuggestPage::RememberChoices);
  for (QCheckBox* box : m_setBoxes)
    connect(box, &QCheckBox::toggled, this, &SuggestPage::RememberChoices);
  connect(m_grouped, &QCheckBox::toggled, this, [this](bool on) {
    SetGrouped(on);
    RememberChoices();
  });
  connect(m_expand, &QCheckBox::toggled, this, &SuggestPage::RememberChoices);
  connect(m_market, &QComboBox::currentIndexChanged, this, &SuggestPage::RememberChoices);

  LoadHistory();
  if (newest) {
    m_keyword->setEditText(Q(newest->phrase));
    ShowCached(*newest);
  } else {
    FillComparisons();
  }
  if (!notes.empty()) {
    std::string text;
    for (const std::string& note : notes) text += (text.empty() ? "" : " ") + note;
    SetStatus(text);
  }
}

void SuggestPage::ShowChoicesOf(const SearchKey& key) {
  auto has = [](const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  for (std::size_t i = 0; i < m_serviceBoxes.size(); ++i)
    m_serviceBoxes[i]->setChecked(has(key.services, m_table.services[i].name));
  const int market = m_market->findText(Q(key.language));
  if (market >= 0) m_market->setCurrentIndex(market);
  m_expand->setChecked(key.expand);
  for (std::size_t i = 0; i < m_setBoxes.size(); ++i)
    m_setBoxes[i]->setChecked(has(key.sets, m_modifiers.sets[i].name));
}

void SuggestPage::RememberChoices() {
  for (std::size_t i = 0; i < m_serviceBoxes.size(); ++i)
    m_store.WriteProfileInt(kSection, UseKey(m_table.services[i].name),
                            m_serviceBoxes[i]->isChecked() ? 1 : 0);
  m_store.WriteProfileString(kSection, kMarketKey, m_market->currentText().toStdString());
  m_store.WriteProfileInt(kSection, kExpandKey, m_expand->isChecked() ? 1 : 0);
  for (std::size_t i = 0; i < m_setBoxes.size(); ++i)
    m_store.WriteProfileInt(kSection, SetKey(m_modifiers.sets[i].name),
                            m_setBoxes[i]->isChecked() ? 1 : 0);
  m_store.WriteProfileInt(kSection, kGroupedKey, m_grouped->isChecked() ? 1 : 0);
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
  for (std::size_t i = 0; i < m_setBoxes.size(); ++i)
    if (m_setBoxes[i]->isChecked()) key.sets.push_back(m_modifiers.sets[i].name);
  return key;
}

std::vector<ModifierSet> SuggestPage::SetsOf(const SearchKey& key) const {
  std::vector<ModifierSet> sets;
  for (const std::string& name : key.sets)
    for (const ModifierSet& set : m_modifiers.sets)
      if (set.name == name) sets.push_back(set);
  return sets;
}

HistoryKey SuggestPage::HistoryKeyOf(const SearchKey& key) {
  return HistoryKey{key.phrase, key.language, key.services, ExpansionName(key.expand, key.sets)};
}

void SuggestPage::Go() {
  if (!IsBuilt()) return;  // no widgets to read yet
  if (m_search->Running()) {
    Abort();
    return;
  }
  const std::optional<SearchKey> key = AskedSearch();
  if (key && !ShowCached(*key)) Start(*key);
}

void SuggestPage::SearchAgain() {
  if (!IsBuilt() || m_search->Running()) return;
  if (const std::optional<SearchKey> key = AskedSearch()) Start(*key, true);
}

std::optional<SearchKey> SuggestPage::AskedSearch() {
  const SearchKey key = KeyFromWidgets();
  if (key.phrase.empty()) {
    SetStatus("Type a keyword first.");
    return std::nullopt;
  }
  if (key.services.empty()) {
    SetStatus("Choose at least one service.");
    return std::nullopt;
  }
  SaveHistory(key.phrase);
  return key;
}

bool SuggestPage::ShowCached(const SearchKey& key) {
  std::vector<MergedRow> rows;
  if (!m_cache.Lookup(key, rows)) return false;
  FinishSnapshot();  // of the search shown until now
  m_shownKey = key;
  m_problems.clear();
  m_failures.clear();
  m_comparedNote.clear();
  m_snapshot = 0;
  m_answered = AnsweredOfCached(key, rows);
  std::vector<std::string> groups;
  for (const PlannedQuery& query : PlanQueries(key.phrase, key.expand, SetsOf(key)))
    groups.push_back(query.group);
  m_treeModel->SetGroupOrder(std::move(groups));
  m_model->Show(key.services, std::move(rows));
  FillComparisons();
  m_shown->setText(Q(key.phrase));
  ShowBar(Bar::Cached, 1, 1);
  SetStatus(kResultsShown);
  return true;
}

std::vector<bool> SuggestPage::AnsweredOfCached(const SearchKey& key,
                                                const std::vector<MergedRow>& rows) {
  const std::vector<bool> all(key.services.size(), true);
  if (!History().IsOpen()) return all;
  const std::vector<SnapshotInfo> kept = History().Snapshots(HistoryKeyOf(key));
  if (kept.empty()) return all;
  const std::optional<Snapshot> newest = History().Load(kept.front().id);
  if (!newest || newest->rows.size() != rows.size()) return all;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (newest->rows[i].phrase != rows[i].phrase || newest->rows[i].positions != rows[i].positions)
      return all;
  return newest->answered;
}

void SuggestPage::Start(const SearchKey& key, bool compare) {
  FinishSnapshot();  // of the search shown until now
  m_shownKey = key;
  m_answered.assign(key.services.size(), true);
  m_problems.clear();
  m_failures.clear();
  m_latestProblem.clear();
  m_waitNote.clear();
  m_requestsAnswered = 0;
  m_comparedNote.clear();
  m_snapshot = 0;
  m_compareWhenDone = compare;
  const std::vector<PlannedQuery> plan = PlanQueries(key.phrase, key.expand, SetsOf(key));
  std::vector<std::string> groups;
  for (const PlannedQuery& query : plan) groups.push_back(query.group);
  m_treeModel->SetGroupOrder(std::move(groups));
  m_model->Reset(key.services);
  m_compare->clear();
  m_compare->setEnabled(false);
  m_shown->setText(Q(key.phrase));
  m_go->setText(QString::fromLatin1(kGoText));
  m_search->Start(ChosenServices(), plan, ChosenMarket());
  if (m_search->Running()) {
    m_go->setText(QString::fromLatin1(kAbortText));
    m_again->setEnabled(false);
  }
}

void SuggestPage::Abort() {
  m_search->Abort();
  m_go->setText(QString::fromLatin1(kGoText));
  m_again->setEnabled(true);
  SetStatus(kAborted);
}

void SuggestPage::OnAnswer(int service, const std::vector<std::string>& suggestions, int rank,
                           const std::string& group) {
  ++m_requestsAnswered;
  m_model->Add(service, suggestions, rank, group);
}

void SuggestPage::OnProblem(int service, const QString& text) {
  // Its phrases are then not compared with another search's: they would look dropped.
  if (service >= 0 && static_cast<std::size_t>(service) < m_answered.size())
    m_answered[static_cast<std::size_t>(service)] = false;
  m_latestProblem = text.toStdString();
  const std::string& name = m_shownKey.services.at(static_cast<std::size_t>(service));
  // A service's first problem stands for the rest of its requests.
  if (std::any_of(m_failures.begin(), m_failures.end(),
                  [&](const ServiceFailure& f) { return f.service == name; }))
    return;
  // In the services' order, whichever answered first.
  const auto later =
      std::find_if(m_failures.begin(), m_failures.end(), [&](const ServiceFailure& f) {
        const auto& names = m_shownKey.services;
        return std::find(names.begin(), names.end(), f.service) - names.begin() > service;
      });
  m_failures.insert(later, {name, text.toStdString()});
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
  if (!m_latestProblem.empty()) text += " " + m_latestProblem;
  SetStatus(text);
}

void SuggestPage::OnFinished() {
  m_go->setText(QString::fromLatin1(kGoText));
  m_again->setEnabled(true);
  const int total = m_search->Total();
  ShowBar(m_requestsAnswered >= total ? Bar::Complete
          : m_requestsAnswered == 0   ? Bar::Failed
                                      : Bar::Partial,
          m_requestsAnswered, total);
  const auto& rows = m_model->List().Rows();
  if (!rows.empty()) {
    m_cache.Store(m_shownKey, rows);
    SaveCache();
  }
  // The history is read before this search's snapshot is written, so the newest snapshot is
  // the search before, and the comparison is with the rows on the screen.
  std::int64_t earlier = 0;
  if (m_compareWhenDone && !rows.empty()) {
    const std::vector<SnapshotInfo> snapshots = History().Snapshots(HistoryKeyOf(m_shownKey));
    if (!snapshots.empty()) earlier = snapshots.front().id;
  }
  m_compareWhenDone = false;
  FillComparisons(earlier);
  if (earlier != 0) CompareWith(earlier);
  KeepSnapshot();
  ShowStatusOfSearch();
}

void SuggestPage::ShowStatusOfSearch() {
  const auto& rows = m_model->List().Rows();
  const bool allFailed = m_requestsAnswered == 0 && m_search->Total() > 0 &&
                         m_failures.size() == m_shownKey.services.size();
  std::string text = FailureLines(m_failures, allFailed);
  for (const std::string& p : m_problems) text += (text.empty() ? "" : "\n") + p;
  if (!m_comparedNote.empty()) text = m_comparedNote + (text.empty() ? "" : "\n" + text);
  if (text.empty()) text = rows.empty() ? kNoSuggestions : kResultsShown;
  SetStatus(text);
}

void SuggestPage::KeepSnapshot() {
  const auto& rows = m_model->List().Rows();
  // Nothing came back (every service failed, say): no snapshot that would make every phrase
  // of the next one look new.
  if (rows.empty() || !History().IsOpen()) return;
  // Tens of thousands of rows take long enough to write that the window would stop answering.
  m_keeping = std::async(
      std::launch::async,
      [this, snapshot = Snapshot{HistoryKeyOf(m_shownKey), QDateTime::currentMSecsSinceEpoch(),
                                 rows, m_answered}] {
        SearchHistory::Written written = m_history.Write(snapshot);
        // Dropped when the page is gone; its end has waited for this write.
        emit snapshotWritten();
        return written;
      });
}

void SuggestPage::FinishSnapshot() {
  if (!m_keeping.valid()) return;
  std::string error;
  m_snapshot = m_history.Kept(m_keeping.get(), &error);
  if (m_snapshot != 0) return;
  m_problems.push_back("This search could not be kept for comparing: " + error + ".");
  ShowStatusOfSearch();
}

SearchHistory& SuggestPage::History() {
  FinishSnapshot();
  return m_history;
}

void SuggestPage::FillComparisons(std::int64_t chosen) {
  m_compare->clear();
  m_compare->addItem(QString::fromLatin1(kNoComparison), QVariant::fromValue<qint64>(0));
  if (!m_shownKey.phrase.empty() && History().IsOpen()) {
    for (const SnapshotInfo& s : History().Snapshots(HistoryKeyOf(m_shownKey))) {
      if (s.id == m_snapshot) continue;
      m_compare->addItem(Q(SnapshotTime(s.takenMs) + ", " + Plural(s.phrases, "phrase", "phrases")),
                         QVariant::fromValue<qint64>(s.id));
      if (s.id == chosen) m_compare->setCurrentIndex(m_compare->count() - 1);
    }
  }
  m_compare->setEnabled(m_compare->count() > 1);
}

void SuggestPage::OnComparisonPicked() {
  if (m_search->Running()) return;
  CompareWith(m_compare->currentData().toLongLong());
  ShowStatusOfSearch();
}

bool SuggestPage::CompareWith(std::int64_t snapshot) {
  const std::string keep = CurrentPhrase();
  m_comparedNote.clear();
  if (snapshot == 0) {
    m_model->SetComparison(std::nullopt);
    SelectPhrase(keep);
    return true;
  }
  const std::optional<Snapshot> earlier = History().Load(snapshot);
  if (!earlier) {
    m_model->SetComparison(std::nullopt);
    m_comparedNote = "That earlier search could not be read.";
    return false;
  }
  // Phrases seen after it, up to the shown search, were last seen then.
  const std::int64_t until = QDateTime::currentMSecsSinceEpoch() + 1;
  const Comparison comparison =
      Compare(m_model->List().Rows(), m_answered, *earlier,
              History().LastSeen(HistoryKeyOf(m_shownKey), earlier->takenMs, until));
  m_comparedNote = "Compared with " + SnapshotTime(comparison.earlierMs) + ": " +
                   Plural(comparison.Count(Change::New), "new phrase", "new phrases") + ", " +
                   std::to_string(comparison.Count(Change::Moved)) + " moved, " +
                   std::to_string(comparison.Count(Change::Dropped)) + " dropped.";
  if (const std::string leftOut = LeftOutNote(comparison, m_shownKey.services); !leftOut.empty())
    m_comparedNote += " " + leftOut;
  m_model->SetComparison(comparison);
  // Its texts hold a date: room for them, in both views.
  m_treeModel->Flush();
  m_list->resizeColumnToContents(m_model->NewColumn());
  m_tree->resizeColumnToContents(m_model->NewColumn());
  SelectPhrase(keep);
  return true;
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

void SuggestPage::ShowDeleteMenu() {
  const controls::Menu menu = CommandsMenu();
  controls::Menu deletes;
  for (const controls::MenuItem& item : menu)
    if (item.text.rfind("Delete ", 0) == 0) deletes.push_back(item);
  controls::ShowPopupMenu(deletes,
                          m_deleteHistory->mapToGlobal(QPoint(0, m_deleteHistory->height())));
}

void SuggestPage::DeleteSearchHistory() {
  const HistoryKey key = HistoryKeyOf(m_shownKey);
  const int count = static_cast<int>(History().Snapshots(key).size());
  if (!AskYes("Delete the " + Plural(count, "kept search", "kept searches") + " of \"" +
              m_shownKey.phrase + "\" (this language, these services and this expansion)?"))
    return;
  std::string error;
  AfterHistoryDeleted(History().Delete(key, &error), error);
}

void SuggestPage::DeleteAllHistory() {
  if (!AskYes("Delete the kept searches of every phrase? The cache stays.")) return;
  std::string error;
  AfterHistoryDeleted(History().DeleteAll(&error), error);
}

void SuggestPage::AfterHistoryDeleted(bool deleted, const std::string& error) {
  if (!deleted) {
    controls::ShowWarning("The history could not be deleted: " + error);
    return;
  }
  m_snapshot = 0;
  CompareWith(0);
  FillComparisons();
  ShowStatusOfSearch();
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
  m_saving = std::async(std::launch::async,
                        [this, cache = m_cache, path = m_dataDir + SuggestCache::kFileName] {
                          std::string error;
                          std::optional<std::string> outcome;
                          if (!cache.Save(path, &error)) outcome = error;
                          // Dropped when the page is gone; its end has waited for this write by
                          // then.
                          emit cacheSaved();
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
      ShowStatusOfSearch();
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

bool SuggestPage::Grouped() const { return m_views && m_views->currentWidget() == m_tree; }

QAbstractItemView* SuggestPage::ShownView() const {
  return Grouped() ? static_cast<QAbstractItemView*>(m_tree) : m_list;
}

void SuggestPage::SetGrouped(bool grouped) {
  const std::string keep = CurrentPhrase();
  if (m_grouped->isChecked() != grouped) m_grouped->setChecked(grouped);
  if (grouped) m_treeModel->Rebuild();
  m_views->setCurrentWidget(grouped ? static_cast<QWidget*>(m_tree) : m_list);
  SelectPhrase(keep);
}

void SuggestPage::SelectPhrase(const std::string& phrase) {
  QAbstractItemView* view = ShownView();
  if (phrase.empty()) return;
  const int row = m_model->List().Find(phrase);
  int source = row;
  // A dropped phrase is not in the list; it is among the rows after it.
  if (source < 0)
    for (int r = 0; r < m_model->rowCount(); ++r)
      if (MergedList::KeyOf(m_model->PhraseAt(r)) == MergedList::KeyOf(phrase)) source = r;
  if (source < 0) return;
  QModelIndex index;
  if (Grouped()) {
    index = m_treeModel->IndexOfSourceRow(source);
  } else {
    index = m_sorted->mapFromSource(m_model->index(source, 0));
  }
  if (!index.isValid()) return;
  view->setCurrentIndex(index);
  view->scrollTo(index);
}

void SuggestPage::OnTreeAboutToReset() {
  const QModelIndex current = m_tree ? m_tree->currentIndex() : QModelIndex();
  const int row = m_treeModel->SourceRow(current);
  m_treeCurrent = row < 0 ? std::string() : m_model->PhraseAt(row);
}

void SuggestPage::OnTreeReset() {
  if (!m_tree) return;
  for (int b = 0; b < m_treeModel->rowCount(); ++b) {
    const QModelIndex branch = m_treeModel->index(b, 0);
    m_tree->setExpanded(
        branch, !m_collapsed.contains(branch.data(SuggestTreeModel::kGroupRole).toString()));
  }
  if (!m_treeCurrent.empty() && m_model->rowCount() > 0) {
    for (int r = 0; r < m_model->rowCount(); ++r)
      if (m_model->PhraseAt(r) == m_treeCurrent) {
        const QModelIndex index = m_treeModel->IndexOfSourceRow(r);
        if (index.isValid()) m_tree->setCurrentIndex(index);
        break;
      }
  }
}

std::vector<int> SuggestPage::ShownRows() const {
  if (Grouped()) {
    m_treeModel->Flush();
    return m_treeModel->SourceRowsInOrder();
  }
  std::vector<int> rows;
  for (int r = 0; r < m_sorted->rowCount(); ++r) rows.push_back(m_sorted->SourceRow(r));
  return rows;
}

std::string SuggestPage::CurrentPhrase() const {
  if (!m_views) return {};
  const QModelIndex current = ShownView()->currentIndex();
  if (!current.isValid()) return {};
  const int row = Grouped() ? m_treeModel->SourceRow(current) : m_sorted->SourceRow(current.row());
  return row < 0 ? std::string() : m_model->PhraseAt(row);
}

std::vector<std::string> SuggestPage::ShownPhrases() const {
  std::vector<std::string> phrases;
  for (int row : ShownRows()) phrases.push_back(m_model->PhraseAt(row));
  return phrases;
}

void SuggestPage::CopyList() {
  std::string text;
  for (int row : ShownRows()) {
    const core::CsvRecord cells = m_model->RowTexts(row);
    text +=
        core::CsvLine({cells[SuggestModel::kPhraseColumn], cells[SuggestModel::kServicesColumn]});
  }
  controls::CopyTextToClipboard(text);
}

std::vector<std::string> SuggestPage::SelectedPhrases() const {
  if (!m_views) return {};
  std::unordered_set<int> chosen;  // rows of the model; a branch of the grouped view is none
  for (const QModelIndex& index : ShownView()->selectionModel()->selectedRows()) {
    const int row = Grouped() ? m_treeModel->SourceRow(index) : m_sorted->SourceRow(index.row());
    if (row >= 0) chosen.insert(row);
  }
  std::vector<std::string> phrases;
  for (int row : ShownRows())
    if (chosen.count(row) != 0) phrases.push_back(m_model->PhraseAt(row));
  return phrases;
}

// One phrase goes alone, ready to paste into a search box; several go one to a line.
void SuggestPage::CopySelection() {
  const std::vector<std::string> phrases = SelectedPhrases();
  if (phrases.empty()) return;
  std::string text = phrases.front();
  if (phrases.size() > 1) {
    text.clear();
    for (const std::string& phrase : phrases) text += phrase + "\r\n";
  }
  controls::CopyTextToClipboard(text);
}

void SuggestPage::CopyToPad() {
  const std::vector<std::string> phrases = SelectedPhrases();
  if (!phrases.empty()) emit addToPad(phrases);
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
  for (int row : ShownRows()) records.push_back(m_model->RowTexts(row));
  std::string error;
  if (!core::SaveWholeFile(path.toStdString(), core::CsvText(m_model->HeaderTexts(), records),
                           &error))
    controls::ShowWarning("The list could not be saved as " + path.toStdString() + ": " + error);
}

controls::Menu SuggestPage::CommandsMenu() {
  const bool hasPhrase = !CurrentPhrase().empty();
  const bool hasSelection = !SelectedPhrases().empty();
  const bool hasRows = m_model->rowCount() > 0;
  const bool idle = !m_search->Running();
  const bool kept = History().IsOpen() && !m_shownKey.phrase.empty();
  auto item = [](std::string text, std::function<void()> handler, bool enabled = true) {
    controls::MenuItem made;
    made.text = std::move(text);
    made.handler = std::move(handler);
    made.enabled = enabled;
    return made;
  };
  controls::Menu menu{
      item(
          "&Copy the List", [this] { CopyList(); }, hasRows),
      item(
          "Copy &Selection", [this] { CopySelection(); }, hasSelection),
      item(
          "Copy to &kPad", [this] { CopyToPad(); }, hasSelection),
      item(
          "Copy All to kPad", [this] { CopyAllToPad(); }, hasRows),
      controls::MenuItem::Separator(),
  };
  for (const Service& service : m_table.services)
    if (!service.searchTemplate.empty())
      menu.push_back(item(
          "Open in " + service.name, [this, service] { OpenIn(service); }, hasPhrase));
  menu.push_back(controls::MenuItem::Separator());
  menu.push_back(item(
      kExportCsvText, [this] { ExportCsv(); }, hasRows));
  menu.push_back(controls::MenuItem::Separator());
  menu.push_back(item(
      "Search &Again", [this] { SearchAgain(); }, idle));
  menu.push_back(item(
      "Delete This Search's &History...", [this] { DeleteSearchHistory(); }, idle && kept));
  menu.push_back(item(
      "Delete All History...", [this] { DeleteAllHistory(); }, idle && History().IsOpen()));
  return menu;
}

void SuggestPage::ShowMenu() {
  controls::ShowPopupMenu(CommandsMenu(),
                          m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height())));
}

}  // namespace ts::suggest
