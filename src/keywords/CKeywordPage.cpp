#include "keywords/CKeywordPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Settings.h"
#include "controls/CBigList.h"
#include "controls/CLinkLabel.h"
#include "keywords/Constants.h"
#include "keywords/Engines.h"
#include "keywords/SuggestionWorker.h"
#include "net/OpenAddress.h"
#include "core/AppInfo.h"
#include "core/Archive.h"
#include "platform/Clipboard.h"
#include "platform/MessageBox.h"
#include "core/Text.h"

namespace ts {

using namespace keywords;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Keeps the Words column at the list's width less the other two.
class ColumnFitter : public QObject {
public:
  ColumnFitter(CBigList* list, std::function<void()> fit) : QObject(list), fit_(std::move(fit)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) fit_();
    return false;
  }

private:
  std::function<void()> fit_;
};

}  // namespace

CKeywordPage::CKeywordPage(ProfileStore& profile, std::string dataDir, std::string engine)
    : CPropertyPage(kOverture),
      m_profile(profile),
      m_dataDir(std::move(dataDir)),
      m_engine(std::move(engine)),
      m_useLocal(settings::Read(profile, settings::kUseLocal)) {}

CKeywordPage::~CKeywordPage() {
  // A worker still running finds no window and delivers nothing.
  DetachWindow();
  if (m_job) m_job->RequestAbort();
  SaveCache();
}

const MenuDef& CKeywordPage::OptionsMenu() {
  static const MenuDef menu = [] {
    MenuDef def;
    for (const OptionsItem& item : kOptionsMenu)
      def.push_back(item.id == 0 ? MenuItem::Separator() : MenuItem{item.id, item.text, {}});
    return def;
  }();
  return menu;
}

std::set<int> CKeywordPage::GreyedOptions() const {
  std::set<int> greyed;
  std::string phrase;
  if (CurrentPhrase(phrase)) return greyed;
  for (const OptionsItem& item : kOptionsMenu)
    if (item.needsPhrase) greyed.insert(item.id);
  return greyed;
}

void CKeywordPage::BuildControls(QWidget* page) {
  auto* layout = new QVBoxLayout(page);

  auto* input = new QGroupBox(kInputGroup, page);
  auto* inputRow = new QHBoxLayout(input);
  m_keywordBox = new QComboBox(input);
  m_keywordBox->setEditable(true);
  m_keywordBox->setInsertPolicy(QComboBox::NoInsert);
  // The text is what the user typed: no completion from the history, and leaving the box or
  // pressing Enter does not swap it for a matching entry (another letter case) nor count as
  // picking that entry.
  m_keywordBox->setCompleter(nullptr);
  QObject::disconnect(m_keywordBox->lineEdit(), &QLineEdit::editingFinished, m_keywordBox, nullptr);
  QObject::disconnect(m_keywordBox->lineEdit(), &QLineEdit::returnPressed, m_keywordBox, nullptr);
  m_keywordBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  m_goButton = new QPushButton(kGoText, input);
  m_goButton->setAutoDefault(false);
  m_tips = new CLinkLabel(Q(ReplaceAll(kTipsText, "&&", "&")), input);
  auto* useLocal = new QCheckBox(kUseLocalText, input);
  auto* logToDb = new QCheckBox(kLogToDbText, input);
  auto* ukOverture = new QCheckBox(kUkOvertureText, input);
  inputRow->addWidget(m_keywordBox, 1);
  inputRow->addWidget(m_goButton);
  inputRow->addWidget(m_tips);
  inputRow->addWidget(useLocal);
  inputRow->addWidget(logToDb);
  inputRow->addWidget(ukOverture);
  layout->addWidget(input);

  auto* caption = new QLabel(kStar, page);
  caption->setTextFormat(Qt::PlainText);
  caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  layout->addWidget(caption);

  auto* results = new QGroupBox(kResultGroup, page);
  auto* resultGrid = new QVBoxLayout(results);
  auto* buttonRow = new QHBoxLayout;
  m_menuButton = new QPushButton(kMenuText, results);
  m_menuButton->setAutoDefault(false);
  auto* wipe = new QPushButton(kWipeCacheText, results);
  wipe->setAutoDefault(false);
  auto* shown = new QLabel(kStar, results);
  shown->setTextFormat(Qt::PlainText);  // a keyword such as "<b>" is shown as typed
  shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  buttonRow->addWidget(m_menuButton);
  buttonRow->addWidget(wipe);
  buttonRow->addWidget(shown, 1);
  resultGrid->addLayout(buttonRow);
  m_list = new CBigList(results);
  resultGrid->addWidget(m_list, 1);
  layout->addWidget(results, 1);

  auto* status = new QLabel(kStar, page);
  status->setTextFormat(Qt::PlainText);
  layout->addWidget(status);

  RegisterControl(IDC_KEYWORD, m_keywordBox);
  RegisterControl(IDC_GO, m_goButton);
  RegisterControl(IDC_TIPS, m_tips);
  RegisterControl(IDC_USE_LOCAL, useLocal);
  RegisterControl(IDC_LOG_TO_DB, logToDb);
  RegisterControl(IDC_UK_OVERTURE, ukOverture);
  RegisterControl(IDC_CAPTION, caption);
  RegisterControl(IDC_MENU, m_menuButton);
  RegisterControl(IDC_WIPE_CACHE, wipe);
  RegisterControl(IDC_SHOWN_KEYWORD, shown);
  RegisterControl(IDC_LIST, m_list);
  RegisterControl(IDC_STATUS, status);

  ConnectCommand(m_goButton, IDC_GO);
  ConnectCommand(m_menuButton, IDC_MENU);
  ConnectCommand(wipe, IDC_WIPE_CACHE);
  // The user picked a recent keyword (not a change made by the page itself).
  QObject::connect(m_keywordBox, &QComboBox::activated, page,
                   [this](int) { PostMessage(GetSafeHwnd(), WM_KW_LOOKUP, 0, 0); });
}

void CKeywordPage::DoDataExchange(CDataExchange* pDX) {
  DDX_CBText(pDX, IDC_KEYWORD, m_keyword);
  DDX_Text(pDX, IDC_STATUS, m_statusText);
  DDX_Text(pDX, IDC_SHOWN_KEYWORD, m_shownKeyword);
  DDX_Text(pDX, IDC_CAPTION, m_caption);
  DDX_Check(pDX, IDC_UK_OVERTURE, m_ukOverture);
  DDX_Check(pDX, IDC_USE_LOCAL, m_useLocalBox);
  DDX_Check(pDX, IDC_LOG_TO_DB, m_logToDb);
}

HWnd CKeywordPage::MainWindow() const {
  return GetParentSheet() ? GetParentSheet()->GetSafeHwnd() : HWnd();
}

void CKeywordPage::FitColumns() {
  m_list->SetColumnWidth(0, kNumberColumnWidth);
  m_list->SetColumnWidth(1, std::max(m_list->viewport()->width() - kOtherColumnsWidth, 0));
  m_list->SetColumnWidth(2, kCountColumnWidth);
}

bool CKeywordPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_historySize = settings::KeywordHistorySize(m_profile);
  m_cache.Initialise(m_historySize);
  if (settings::Read(m_profile, settings::kClearCacheAtStart) == 0) LoadCache();
  m_tips->SetAddress(MakerPageAddress(kTipsPage));

  FitColumns();
  m_list->viewport()->installEventFilter(new ColumnFitter(m_list, [this] { FitColumns(); }));
  // Without a main window (a page on its own) the page takes the list's messages itself.
  m_list->SetMainWindow(GetParentSheet() ? MainWindow() : GetSafeHwnd());
  m_list->SetContextMenu(OptionsMenu());

  LoadHistory();
  m_caption = FormatString(kCaptionFormat, m_engine);
  m_ukOverture = m_engine == kOvertureUk ? 1 : 0;
  for (int id : {IDC_UK_OVERTURE, IDC_USE_LOCAL, IDC_LOG_TO_DB}) GetDlgItem(id)->hide();
  m_keyword = m_keywordBox->currentText().toStdString();
  UpdateData(false);
  PostMessage(GetSafeHwnd(), WM_KW_LOOKUP, 0, 0);
  return true;
}

bool CKeywordPage::OnSetActive() {
  LoadHistory();
  return CPropertyPage::OnSetActive();
}

bool CKeywordPage::OnKillActive() {
  UpdateData(true);
  return CPropertyPage::OnKillActive();
}

bool CKeywordPage::Searching() const {
  return m_goButton && !EqualsNoCase(m_goButton->text().toStdString(), kGoText);
}

bool CKeywordPage::OnCommand(int id) {
  switch (id) {
    case IDC_GO:
      OnGo();
      return true;
    case IDC_MENU:
      OnMenu();
      return true;
    case IDC_WIPE_CACHE:
      OnWipeCache();
      return true;
    default:
      return OnListCommand(id) || CPropertyPage::OnCommand(id);
  }
}

LRESULT CKeywordPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (HasWindow()) {
    const char* text = reinterpret_cast<const char*>(lParam);
    switch (message) {
      case WM_STATUSTEXT:
        if (wParam == STATUSTEXT_WPARAM) OnStatusText(text);
        break;
      case WM_KW_RESULTS:
        if (wParam == kResultsCarried && lParam) {
          const auto* results = reinterpret_cast<const KeywordResults*>(lParam);
          m_words = results->words;
          m_counts = results->counts;
          OnResults(results->keyword);
        } else if (wParam == kResultsFromCache) {
          m_words = m_hit.words;
          m_counts = m_hit.counts;
          OnResults(m_hit.keyword);
        } else {
          OnResults(text ? text : "");
        }
        break;
      case WM_KW_LOOKUP:
        LookupDropDownText();
        break;
      case WM_KW_NONE:
        OnNoSuggestions(text ? text : "");
        break;
      case WM_KW_TOOLDOWN:
        OnToolDown();
        break;
      case WM_LOOKUP_SELECTED:
        LookupCurrentRow();
        break;
      default:
        break;
    }
  }
  return CPropertyPage::WindowProc(message, wParam, lParam);
}

// ---- searching ------------------------------------------------------------------------------

void CKeywordPage::OnGo() {
  UpdateData(true);
  if (Searching()) {
    if (m_job) m_job->RequestAbort();
    m_job.reset();
    SetDlgItemText(IDC_GO, kGoText);
    m_statusText = kAborted;
    SetDlgItemText(IDC_STATUS, m_statusText);
  } else {
    m_keyword = Trim(m_keyword);
    if (LookupCache(m_keyword, m_words, m_counts)) {
      m_hit = CacheHit{m_keyword, m_words, m_counts};
      PostMessage(GetSafeHwnd(), WM_KW_RESULTS, kResultsFromCache, 0);
    } else {
      StartSearch();
    }
  }
  SaveHistory();
}

void CKeywordPage::StartSearch() {
  const bool backup = settings::Read(m_profile, settings::kGoToBackupURL) != 0;
  auto job = std::make_shared<DownloadJob>();
  job->SetUrl(SuggestionAddress(m_engine, m_ukOverture != 0, backup, m_keyword));
  job->SetKeyword(m_keyword);
  job->page = GetSafeHwnd();
  job->byteLimit = 0;
  m_job = job;
  StartWorker([job] { SuggestionWorker(job); });
  SetDlgItemText(IDC_GO, kAbortText);
}

void CKeywordPage::OnStatusText(const char* text) {
  UpdateData(true);
  m_statusText = text ? text : "";
  UpdateData(false);
}

std::string CKeywordPage::NoResultsText() const {
  if (m_useLocal != 0 && (m_engine == kOverture || m_engine == kOvertureUk)) return kNoLocalResults;
  return FormatString(kNoResultsFormat, m_engine);
}

void CKeywordPage::OnResults(const std::string& keyword) {
  if (!m_counts.empty() && m_counts.size() == m_words.size()) {
    m_list->Fill(m_words, m_counts);
    UpdateData(true);
    m_statusText = kResultsShown;
    const std::string trimmed = Trim(keyword);
    StoreInCache(trimmed, m_words, m_counts);
    m_shownKeyword = trimmed;
    UpdateData(false);
  } else {
    // No rows shown, so no stale phrases for the list commands either.
    m_list->Fill({}, {});
    UpdateData(true);
    m_shownKeyword = keyword;
    m_statusText = NoResultsText();
    UpdateData(false);
  }
}

void CKeywordPage::OnNoSuggestions(const std::string& keyword) {
  UpdateData(true);
  m_statusText = NoResultsText();
  m_shownKeyword = Trim(keyword);
  UpdateData(false);
  m_list->Empty();
}

void CKeywordPage::OnToolDown() {
  UpdateData(true);
  m_statusText = FormatString(kToolDownFormat, m_engine);
  UpdateData(false);
}

// ---- cache and history ----------------------------------------------------------------------

std::string CKeywordPage::CacheFileName() const { return m_dataDir + m_engine + kCacheExtension; }

void CKeywordPage::LoadCache() {
  if (m_cache.LoadCache(CacheFileName()) == KeywordCache::LoadResult::Damaged)
    AfxMessageBox(kArchiveEndOfFileMessage, MB_OK);
}

void CKeywordPage::SaveCache() { m_cache.SaveCache(CacheFileName()); }

bool CKeywordPage::LookupCache(const std::string& keyword, std::vector<std::string>& words,
                               std::vector<std::string>& counts) const {
  return m_cache.LookupCache(keyword, words, counts);
}

void CKeywordPage::StoreInCache(const std::string& keyword, const std::vector<std::string>& words,
                                const std::vector<std::string>& counts) {
  m_cache.StoreInCache(keyword, words, counts);
}

void CKeywordPage::FillCacheEntry(int slot, const std::string& keyword,
                                  const std::vector<std::string>& words,
                                  const std::vector<std::string>& counts) {
  m_cache.FillCacheEntry(slot, keyword, words, counts);
}

std::string CKeywordPage::HistorySection() {
  return settings::KeywordHistorySection(m_profile, m_engine);
}

void CKeywordPage::OnWipeCache() {
  if (AfxMessageBox(kWipeQuestion, MB_YESNOCANCEL) != IDYES) return;
  m_cache.Wipe();
  m_profile.WriteProfileInt(HistorySection(), settings::kCountKey, 0);
  m_keywordBox->clear();
  m_keywordBox->setEditText(QString());
}

void CKeywordPage::LoadHistory() {
  const std::vector<std::string> entries = settings::LoadHistoryList(m_profile, HistorySection());
  m_keywordBox->clear();
  for (const std::string& entry : entries) m_keywordBox->addItem(Q(entry));
  if (!entries.empty()) m_keywordBox->setCurrentIndex(0);
}

void CKeywordPage::SaveHistory() {
  const std::string text = Trim(m_keywordBox->currentText().toStdString());
  if (text.empty()) return;
  std::vector<std::string> entries;
  for (int i = 0; i < m_keywordBox->count(); ++i)
    entries.push_back(m_keywordBox->itemText(i).toStdString());
  settings::AddToHistory(entries, text, m_historySize);
  m_keywordBox->clear();
  for (const std::string& entry : entries) m_keywordBox->addItem(Q(entry));
  m_keywordBox->setCurrentIndex(0);
  settings::SaveHistoryList(m_profile, HistorySection(), entries);
}

void CKeywordPage::LookupDropDownText() {
  const std::string text = Trim(m_keywordBox->currentText().toStdString());
  std::vector<std::string> words, counts;
  if (LookupCache(text, words, counts) && !words.empty() && words.size() == counts.size())
    PostCommand(GetSafeHwnd(), IDC_GO);
}

// ---- list commands --------------------------------------------------------------------------

bool CKeywordPage::CurrentPhrase(std::string& phrase) const {
  if (!m_list) return false;
  const int row = m_list->CurrentRow();
  if (row < 0 || row >= m_list->GetItemCount()) return false;
  phrase = m_list->GetItemText(row, 1);
  return true;
}

void CKeywordPage::OnMenu() {
  const QPoint corner = m_menuButton->mapToGlobal(m_menuButton->rect().bottomLeft());
  const int id = TrackPopupMenu(OptionsMenu(), corner, GreyedOptions());
  if (id != 0) OnCommand(id);
}

bool CKeywordPage::OnListCommand(int id) {
  std::string phrase;
  const bool hasPhrase = CurrentPhrase(phrase);
  switch (id) {
    case ID_COPY_LIST:
      CopyTextToClipboard(ListClipboardText(m_list->Words(), m_list->Counts()));
      return true;
    case ID_COPY_SELECTION:
      if (hasPhrase) CopyTextToClipboard(phrase);
      return true;
    case ID_COPY_TO_PAD:
      if (hasPhrase) SendMessage(MainWindow(), WM_ADD_TO_PAD, 0, reinterpret_cast<LPARAM>(phrase.c_str()));
      return true;
    case ID_COPY_ALL_TO_PAD: {
      const std::vector<std::string> words = m_list->Words();
      for (const std::string& word : words)
        SendMessage(MainWindow(), WM_ADD_TO_PAD, 0, reinterpret_cast<LPARAM>(word.c_str()));
      return true;
    }
    default:
      break;
  }
  const SearchEngine* engine = FindSearchEngine(id);
  if (!engine) return false;
  if (!hasPhrase) return true;
  if (id == ID_OPEN_OVERTURE) UpdateData(true);
  OpenAddress(SearchAddress(*engine, m_ukOverture != 0, phrase), SW_SHOW);
  return true;
}

void CKeywordPage::LookupCurrentRow() {
  std::string phrase;
  if (!CurrentPhrase(phrase)) return;
  UpdateData(true);
  m_keyword = phrase;
  UpdateData(false);
  PostCommand(GetSafeHwnd(), IDC_GO);
}

}  // namespace ts
