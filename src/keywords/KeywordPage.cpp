#include "keywords/KeywordPage.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/BoundedWidth.h"
#include "controls/Clipboard.h"
#include "controls/HistoryBox.h"
#include "controls/LinkLabel.h"
#include "controls/MessageBox.h"
#include "controls/ResultList.h"
#include "core/AppInfo.h"
#include "core/Archive.h"
#include "core/Csv.h"
#include "core/FileIo.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "keywords/Constants.h"
#include "keywords/Engines.h"
#include "net/OpenAddress.h"

namespace ts::keywords {

namespace settings = core::settings;

namespace {

using core::Q;

QLabel* PlainLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);  // a keyword such as "<b>" is shown as typed
  return label;
}

}  // namespace

KeywordPage::KeywordPage(core::ProfileStore& profile, std::string dataDir, std::string engine,
                         QWidget* parent)
    : TabPage(kOverture, parent),
      m_profile(profile),
      m_dataDir(std::move(dataDir)),
      m_engine(std::move(engine)),
      m_useLocal(settings::Read(profile, settings::kUseLocal)),
      m_ukOverture(m_engine == kOvertureUk) {
  connect(&m_throttle, &net::StatusThrottle::show, this,
          [this](const QString& text) { ShowStatus(text.toStdString()); });
}

KeywordPage::~KeywordPage() {
  if (m_job) m_job->Abort();
  SaveCache();
}

void KeywordPage::Build() {
  auto* layout = new QVBoxLayout(this);

  auto* input = new QGroupBox(kInputGroup, this);
  auto* inputRow = new QHBoxLayout(input);
  m_keywordBox = new QComboBox(input);
  m_keywordBox->setEditable(true);
  m_keywordBox->setInsertPolicy(QComboBox::NoInsert);
  // The text is what the user typed: no completion from the history, and leaving the box or
  // pressing Enter does not swap it for a matching entry (another letter case) nor count as
  // picking that entry.
  m_keywordBox->setCompleter(nullptr);
  disconnect(m_keywordBox->lineEdit(), &QLineEdit::editingFinished, m_keywordBox, nullptr);
  disconnect(m_keywordBox->lineEdit(), &QLineEdit::returnPressed, m_keywordBox, nullptr);
  m_keywordBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  controls::BoundDropDown(m_keywordBox);
  m_goButton = new QPushButton(kGoText, input);
  m_goButton->setAutoDefault(false);
  m_tips = new controls::LinkLabel(Q(core::ReplaceAll(kTipsText, "&&", "&")), input);
  inputRow->addWidget(m_keywordBox, 1);
  inputRow->addWidget(m_goButton);
  inputRow->addWidget(m_tips);
  layout->addWidget(input);

  auto* noteRow = new QHBoxLayout;
  m_addressNote = NewHelpNote(this);
  m_caption = PlainLabel(this);
  m_caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  noteRow->addWidget(m_addressNote, 1);
  noteRow->addWidget(m_caption);
  layout->addLayout(noteRow);

  auto* results = new QGroupBox(kResultGroup, this);
  auto* resultGrid = new QVBoxLayout(results);
  auto* buttonRow = new QHBoxLayout;
  m_menuButton = new QPushButton(kMenuText, results);
  m_menuButton->setAutoDefault(false);
  m_wipeButton = new QPushButton(kWipeCacheText, results);
  m_wipeButton->setAutoDefault(false);
  m_shownKeyword = new controls::ElidedLabel(results);
  m_shownKeyword->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  buttonRow->addWidget(m_menuButton);
  buttonRow->addWidget(m_wipeButton);
  buttonRow->addWidget(m_shownKeyword, 1);
  resultGrid->addLayout(buttonRow);
  m_list = new controls::ResultList(results);
  m_list->setAccessibleName(kResultGroup);
  resultGrid->addWidget(m_list, 1);
  layout->addWidget(results, 1);

  m_status = new controls::ElidedLabel(this);
  layout->addWidget(m_status);

  connect(m_goButton, &QPushButton::clicked, this, &KeywordPage::Go);
  connect(m_menuButton, &QPushButton::clicked, this, &KeywordPage::ShowMenu);
  connect(m_wipeButton, &QPushButton::clicked, this, &KeywordPage::WipeCache);
  // The user picked a recent keyword (not a change made by the page itself); the box's text
  // follows the pick only afterwards.
  connect(m_keywordBox, &QComboBox::activated, this, &KeywordPage::LookupDropDownText,
          Qt::QueuedConnection);
  connect(m_list, &controls::ResultList::rowActivated, this, &KeywordPage::LookupCurrentRow);
  connect(m_list, &controls::ResultList::contextMenuRequested, this,
          [this](QPoint position) { controls::ShowPopupMenu(OptionsMenu(false), position); });

  m_historySize = settings::KeywordHistorySize(m_profile);
  m_cache.Initialise(m_historySize);
  if (settings::Read(m_profile, settings::kClearCacheAtStart) == 0) LoadCache();
  m_tips->SetAddress(core::MakerPageAddress(kTipsPage));

  FitColumns();
  m_list->viewport()->installEventFilter(this);

  LoadHistory();
  ShowAddressNote();
  m_caption->setText(Q(core::FormatString(kCaptionFormat, m_engine)));
  QMetaObject::invokeMethod(this, &KeywordPage::LookupDropDownText, Qt::QueuedConnection);
}

bool KeywordPage::eventFilter(QObject* watched, QEvent* event) {
  // Keeps the Words column at the list's width less the other two.
  if (m_list && watched == m_list->viewport() && event->type() == QEvent::Resize) FitColumns();
  return TabPage::eventFilter(watched, event);
}

void KeywordPage::FitColumns() {
  const int countWidth = m_list->CountColumnWidth(kCountColumnWidth);
  const int otherWidth = kOtherColumnsWidth - kCountColumnWidth + countWidth;
  m_list->setColumnWidth(0, kNumberColumnWidth);
  m_list->setColumnWidth(1, std::max(m_list->viewport()->width() - otherWidth, 0));
  m_list->setColumnWidth(2, countWidth);
}

void KeywordPage::Enter() {
  LoadHistory();
  ShowAddressNote();
}

core::settings::EngineHost KeywordPage::Host() {
  const bool backup = settings::Read(m_profile, settings::kGoToBackupURL) != 0;
  const SuggestionHost host = SuggestionHostOf(m_engine, m_ukOverture, backup);
  return settings::ReadEngineHost(m_profile, host.key, host.placeholder);
}

void KeywordPage::ShowAddressNote() {
  using Kind = settings::EngineHost::Kind;
  const Kind kind = Host().kind;
  SetHelpNote(m_addressNote, kind == Kind::Set           ? ""
                             : kind == Kind::Placeholder ? kPlaceholderNote
                                                         : kNotAHostNameNote);
  m_addressNote->setVisible(kind != Kind::Set);
}

void KeywordPage::ShowSearching(bool searching) {
  m_searching = searching;
  m_goButton->setText(searching ? kAbortText : kGoText);
}

// ---- searching ------------------------------------------------------------------------------

void KeywordPage::Go() {
  if (Searching()) {
    Abort();
  } else {
    const std::string keyword = core::Trim(m_keywordBox->currentText().toStdString());
    std::vector<std::string> words, counts;
    if (m_cache.LookupCache(keyword, words, counts)) {
      QMetaObject::invokeMethod(
          this, [this, keyword, words, counts] { ShowResults(keyword, words, counts); },
          Qt::QueuedConnection);
    } else {
      StartSearch(keyword);
    }
  }
  SaveHistory();
}

void KeywordPage::Abort() {
  if (m_job) m_job->Abort();
  m_job.reset();
  ++m_generation;
  m_throttle.Clear();
  ShowSearching(false);
  ShowStatus(kAborted);
}

void KeywordPage::StartSearch(const std::string& keyword) {
  const bool backup = settings::Read(m_profile, settings::kGoToBackupURL) != 0;
  m_searchedHost = Host();
  auto job = std::make_shared<SuggestionJob>(
      net::FetchRequest{
          .url = SuggestionAddress(m_engine, m_ukOverture, backup, keyword, m_searchedHost.host)},
      keyword);
  const int generation = ++m_generation;
  m_throttle.Follow(*job, [this, generation] { return generation == m_generation; });
  connect(
      job.get(), &SuggestionJob::finished, this,
      [this, generation](SuggestionOutcome outcome, const std::string& found,
                         const std::vector<std::string>& words,
                         const std::vector<std::string>& counts, const std::string& reason,
                         net::Failure failure) {
        if (generation == m_generation) OnFinished(outcome, found, words, counts, reason, failure);
      },
      Qt::QueuedConnection);
  m_job = job;
  net::StartJob(job);
  ShowSearching(true);
}

void KeywordPage::OnFinished(SuggestionOutcome outcome, const std::string& keyword,
                             const std::vector<std::string>& words,
                             const std::vector<std::string>& counts,
                             const std::string& failureReason, net::Failure failure) {
  m_throttle.Flush();
  ShowSearching(false);
  switch (outcome) {
    case SuggestionOutcome::Results: ShowResults(keyword, words, counts); break;
    case SuggestionOutcome::NoSuggestions: ShowNoSuggestions(keyword); break;
    case SuggestionOutcome::ToolDown: {
      std::string text = core::FormatString(kToolDownFormat, m_engine);
      if (!failureReason.empty()) text += " " + failureReason;
      ShowStatus(text);
      break;
    }
    case SuggestionOutcome::NoAnswer:
      ShowStatus(NoAnswerText(m_engine, m_searchedHost, failure, failureReason));
      break;
    case SuggestionOutcome::NotParsed: break;
  }
}

void KeywordPage::ShowStatus(const std::string& text) { m_status->setText(Q(text)); }

std::string KeywordPage::NoResultsText() const {
  if (m_useLocal != 0 && (m_engine == kOverture || m_engine == kOvertureUk)) return kNoLocalResults;
  return core::FormatString(kNoResultsFormat, m_engine);
}

void KeywordPage::ShowResults(const std::string& keyword, const std::vector<std::string>& words,
                              const std::vector<std::string>& counts) {
  if (!counts.empty() && counts.size() == words.size()) {
    m_list->Fill(words, counts);
    FitColumns();
    ShowStatus(kResultsShown);
    const std::string trimmed = core::Trim(keyword);
    m_cache.StoreInCache(trimmed, words, counts);
    m_shownKeyword->setText(Q(trimmed));
  } else {
    // No rows shown, so no stale phrases for the list commands either.
    m_list->Fill({}, {});
    m_shownKeyword->setText(Q(keyword));
    ShowStatus(NoResultsText());
  }
}

void KeywordPage::ShowNoSuggestions(const std::string& keyword) {
  ShowStatus(NoResultsText());
  m_shownKeyword->setText(Q(core::Trim(keyword)));
  m_list->Empty();
}

// ---- cache and history ----------------------------------------------------------------------

std::string KeywordPage::CacheFileName() const { return m_dataDir + m_engine + kCacheExtension; }

void KeywordPage::LoadCache() {
  if (m_cache.LoadCache(CacheFileName()) == KeywordCache::LoadResult::Damaged)
    controls::ShowMessage(core::kArchiveEndOfFileMessage);
}

void KeywordPage::SaveCache() { m_cache.SaveCache(CacheFileName()); }

std::string KeywordPage::HistorySection() {
  return settings::KeywordHistorySection(m_profile, m_engine);
}

void KeywordPage::WipeCache() {
  if (controls::ShowMessage(kWipeQuestion, controls::Buttons::YesNoCancel) != controls::Answer::Yes)
    return;
  m_cache.Wipe();
  m_profile.WriteProfileInt(HistorySection(), settings::kCountKey, 0);
  m_keywordBox->clear();
  m_keywordBox->setEditText(QString());
}

void KeywordPage::LoadHistory() {
  const std::vector<std::string> entries = settings::LoadHistoryList(m_profile, HistorySection());
  controls::SetHistoryEntries(m_keywordBox, entries);
  if (!entries.empty()) m_keywordBox->setCurrentIndex(0);
}

void KeywordPage::SaveHistory() {
  if (const auto entries = controls::PutTextFirst(m_keywordBox, m_historySize))
    settings::SaveHistoryList(m_profile, HistorySection(), *entries);
}

void KeywordPage::LookupDropDownText() {
  const std::string text = core::Trim(m_keywordBox->currentText().toStdString());
  std::vector<std::string> words, counts;
  if (m_cache.LookupCache(text, words, counts) && !words.empty() && words.size() == counts.size())
    QMetaObject::invokeMethod(this, &KeywordPage::Go, Qt::QueuedConnection);
}

// ---- list commands --------------------------------------------------------------------------

bool KeywordPage::CurrentPhrase(std::string& phrase) const {
  if (!m_list) return false;
  const int row = m_list->CurrentRow();
  const std::vector<std::string>& words = m_list->Words();
  if (row < 0 || row >= static_cast<int>(words.size())) return false;
  phrase = words[static_cast<std::size_t>(row)];
  return true;
}

controls::Menu KeywordPage::OptionsMenu(bool greying) {
  std::string phrase;
  const bool greyed = greying && !CurrentPhrase(phrase);
  const bool empty = !m_list || m_list->Words().empty();
  controls::Menu menu;
  for (const OptionsItem& item : kOptionsMenu) {
    if (*item.text == '\0') {
      menu.push_back(controls::MenuItem::Separator());
      continue;
    }
    controls::MenuItem entry;
    entry.text = item.text;
    entry.handler = [this, &item] { RunListCommand(item); };
    entry.enabled = !(greyed && item.needsPhrase) && !(empty && item.needsRows);
    menu.push_back(std::move(entry));
  }
  return menu;
}

void KeywordPage::ShowMenu() {
  controls::ShowPopupMenu(OptionsMenu(true),
                          m_menuButton->mapToGlobal(m_menuButton->rect().bottomLeft()));
}

void KeywordPage::RunListCommand(const OptionsItem& item) {
  std::string phrase;
  const bool hasPhrase = CurrentPhrase(phrase);
  switch (item.command) {
    case ListCommand::CopyList:
      controls::CopyTextToClipboard(ListClipboardText(m_list->Words(), m_list->Counts()));
      break;
    case ListCommand::CopySelection:
      if (hasPhrase) controls::CopyTextToClipboard(phrase);
      break;
    case ListCommand::CopyToPad:
      if (hasPhrase) emit addToPad({phrase});
      break;
    case ListCommand::CopyAllToPad: emit addToPad(m_list->Words()); break;
    case ListCommand::ExportCsv: ExportCsv(); break;
    case ListCommand::OpenIn:
      if (const SearchEngine* engine = FindSearchEngine(item.search); engine && hasPhrase)
        net::OpenAddress(SearchAddress(*engine, m_ukOverture, phrase));
      break;
  }
}

void KeywordPage::ExportCsv() {
  const QString suggested = QDir::home().filePath(Q(m_engine) + QStringLiteral(".csv"));
  const QString path = m_chooseCsvPath ? m_chooseCsvPath(suggested)
                                       : QFileDialog::getSaveFileName(
                                             this, QStringLiteral("Export CSV"), suggested,
                                             QStringLiteral("CSV files (*.csv);;All files (*)"));
  if (path.isEmpty()) return;
  std::vector<core::CsvRecord> records;
  const std::size_t rows = std::min(m_list->Words().size(), m_list->Counts().size());
  for (std::size_t i = 0; i < rows; ++i)
    records.push_back({m_list->Words()[i], m_list->Counts()[i]});
  std::string error;
  if (!core::SaveWholeFile(path.toStdString(), core::CsvText({"Words", "Count"}, records), &error))
    controls::ShowWarning("The list could not be saved as " + path.toStdString() + ": " + error);
}

void KeywordPage::LookupCurrentRow() {
  std::string phrase;
  if (!CurrentPhrase(phrase)) return;
  m_keywordBox->setEditText(Q(phrase));
  QMetaObject::invokeMethod(this, &KeywordPage::Go, Qt::QueuedConnection);
}

}  // namespace ts::keywords
