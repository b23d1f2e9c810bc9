/*
 * Builds the library dock and runs the scan that fills its table. rescan starts a worker thread
 * that pushes rows into pending_ under mutex_; the drain_ timer moves them in batches into the
 * model on the window's thread, and the filter over that model decides what the table shows.
 * Whether a scan is running is read from worker_.joinable(), so the thread must be joined before
 * status and buttons are refreshed at its end. stop_ and done_ carry the signals between the two
 * threads.
 */
#include "gui/widgets/CLibraryDock.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/app/CMainFrame.h"
#include "gui/app/CVelmoraApp.h"
#include "gui/app/CVelmoraView.h"
#include "gui/app/SlotPlayback.h"
#include "gui/app/UiText.h"
#include "gui/widgets/LibraryModel.h"
#include "vocabulary/StyleVocabulary.h"

namespace {

const char* const section = "Library";
// How often the window takes the rows the reading thread found.
constexpr int drainmilliseconds = 40;
constexpr int slowesttempo = 30;
constexpr int fastesttempo = 285;

QLabel* buddylabel(const char* key, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(uitext(key), parent);
    label->setBuddy(buddy);
    buddy->setAccessibleName(plaintext(uitext(key)));
    return label;
}

QPushButton* button(const char* key, const char* help, const char* name, QWidget* parent) {
    auto* b = new QPushButton(uitext(key), parent);
    b->setObjectName(name);
    b->setAccessibleName(plaintext(uitext(key)));
    b->setWhatsThis(uitext(help));
    return b;
}

}  // namespace

CLibraryDock::CLibraryDock(CVelmoraApp& app, CMainFrame& frame)
    : QDockWidget(uitext("library.title"), &frame), app_(app), frame_(frame) {
    setObjectName("librarydock");
    setAccessibleName(uitext("library.title"));
    setWhatsThis(uitext("help.library"));
    toggleViewAction()->setText(uitext("library.menu"));
    toggleViewAction()->setObjectName("librarytoggle");
    toggleViewAction()->setProperty("helptopic", "library");

    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    folderlist_ = new QListWidget(content);
    folderlist_->setObjectName("libraryfolders");
    folderlist_->setAccessibleName(uitext("library.folders"));
    folderlist_->setWhatsThis(uitext("help.library.folders"));
    folderlist_->setMaximumHeight(folderlist_->fontMetrics().height() * 4);
    layout->addWidget(new QLabel(uitext("library.folders"), content));
    layout->addWidget(folderlist_);

    auto* buttons = new QHBoxLayout;
    add_ = button("library.add", "help.library.add", "libraryadd", content);
    remove_ = button("library.remove", "help.library.remove", "libraryremove", content);
    rescan_ = button("library.rescan", "help.library.rescan", "libraryrescan", content);
    stopbutton_ = button("library.stop", "help.library.stop", "librarystop", content);
    for (QPushButton* b : {add_, remove_, rescan_, stopbutton_}) buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);

    auto* filters = new QHBoxLayout;
    search_ = new QLineEdit(content);
    search_->setObjectName("librarysearch");
    search_->setPlaceholderText(uitext("library.searchhint"));
    search_->setWhatsThis(uitext("help.library.search"));
    filters->addWidget(buddylabel("library.search", search_, content));
    filters->addWidget(search_, 1);
    lowest_ = new QSpinBox(content);
    highest_ = new QSpinBox(content);
    lowest_->setObjectName("librarylowest");
    highest_->setObjectName("libraryhighest");
    for (QSpinBox* box : {lowest_, highest_}) {
        box->setRange(slowesttempo, fastesttempo);
        box->setWhatsThis(uitext("help.library.tempo"));
    }
    lowest_->setValue(slowesttempo);
    highest_->setValue(fastesttempo);
    filters->addWidget(buddylabel("library.tempo", lowest_, content));
    filters->addWidget(lowest_);
    filters->addWidget(buddylabel("library.tempoto", highest_, content));
    filters->addWidget(highest_);
    meter_ = new QComboBox(content);
    meter_->setObjectName("librarymeter");
    meter_->setWhatsThis(uitext("help.library.meter"));
    meter_->addItem(uitext("library.allmeters"), -1);
    filters->addWidget(buddylabel("library.meter", meter_, content));
    filters->addWidget(meter_);
    layout->addLayout(filters);

    model_ = new LibraryModel(this);
    filter_ = new LibraryFilter(this);
    filter_->setSourceModel(model_);
    table_ = new QTableView(content);
    table_->setObjectName("librarytable");
    table_->setAccessibleName(uitext("library.table"));
    table_->setWhatsThis(uitext("help.library.table"));
    table_->setModel(filter_);
    table_->setSortingEnabled(true);
    table_->sortByColumn(-1, Qt::AscendingOrder);  // catalogue order until a heading is clicked
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setAccessibleName(uitext("library.columns"));
    table_->verticalHeader()->setAccessibleName(uitext("library.rows"));
    // Without row headings the corner button selects nothing a user needs.
    table_->setCornerButtonEnabled(false);
    for (QAbstractButton* corner : table_->findChildren<QAbstractButton*>())
        corner->setAccessibleName(uitext("library.table"));
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setWordWrap(false);
    // The problem beside the name, where it is seen; the narrow numbers as wide as they need.
    QHeaderView* header = table_->horizontalHeader();
    header->moveSection(LibraryModel::problem, LibraryModel::name + 1);
    header->resizeSection(LibraryModel::file, 160);
    header->resizeSection(LibraryModel::problem, 150);
    for (int c : {LibraryModel::slot, LibraryModel::tempo, LibraryModel::meter, LibraryModel::bytes,
                  LibraryModel::variants, LibraryModel::patterns})
        header->resizeSection(
            c, header->fontMetrics().horizontalAdvance(model_->headerData(c, Qt::Horizontal).toString()) + 24);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    layout->addWidget(table_, 1);
    status_ = new QLabel(content);
    status_->setObjectName("librarystatus");
    status_->setTextFormat(Qt::PlainText);
    layout->addWidget(status_);
    setWidget(content);

    drain_ = new QTimer(this);
    drain_->setInterval(drainmilliseconds);
    connect(drain_, &QTimer::timeout, this, &CLibraryDock::takerows);
    connect(add_, &QPushButton::clicked, this, &CLibraryDock::addfolderdialog);
    connect(remove_, &QPushButton::clicked, this, [this] {
        if (QListWidgetItem* item = folderlist_->currentItem()) removefolder(stdtext(item->text()));
    });
    connect(rescan_, &QPushButton::clicked, this, &CLibraryDock::rescan);
    connect(stopbutton_, &QPushButton::clicked, this, &CLibraryDock::stopscan);
    connect(folderlist_, &QListWidget::currentRowChanged, this, &CLibraryDock::updatebuttons);
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        filter_->setsearch(text);
        updatestatus();
    });
    connect(lowest_, &QSpinBox::valueChanged, this, &CLibraryDock::updatetempo);
    connect(highest_, &QSpinBox::valueChanged, this, &CLibraryDock::updatetempo);
    connect(meter_, &QComboBox::currentIndexChanged, this, [this] {
        filter_->setmeter(meter_->currentData().toInt());
        updatestatus();
    });
    connect(model_, &LibraryModel::metersadded, this, &CLibraryDock::updatemeters);
    connect(table_, &QTableView::clicked, this, [this](const QModelIndex& index) { playrow(index.row()); });
    connect(table_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { openrow(index.row()); });

    // The names are stored as Folder1 up to the count in Folders. Empty and repeated entries are
    // skipped: a count of 3 with Folder2 empty gives at most two folders.
    const int count = app_.profileint(section, "Folders", 0);
    for (int n = 0; n < count; ++n) {
        const std::string folder = app_.profilestring(section, ("Folder" + std::to_string(n + 1)).c_str(), "");
        if (!folder.empty() && std::find(folders_.begin(), folders_.end(), folder) == folders_.end())
            folders_.push_back(folder);
    }
    // Row n of the list must show folders_[n], because removefolder turns a position in one into a
    // row of the other.
    for (const std::string& folder : folders_) folderlist_->addItem(qtext(folder));
    updatestatus();
    updatebuttons();
}

// The thread uses mutex_, pending_ and the flags, so it has to end before the members go;
// destroying a std::thread that is still joinable would also terminate the program. Rows still
// pending are dropped.
CLibraryDock::~CLibraryDock() {
    stop_ = true;
    if (worker_.joinable()) worker_.join();
}

CLibraryDock* CLibraryDock::attach(CVelmoraApp& app, CMainFrame& frame) {
    auto* dock = new CLibraryDock(app, frame);
    frame.addDockWidget(Qt::RightDockWidgetArea, dock);
    // Wide enough for the columns that tell styles apart.
    frame.resizeDocks({dock}, {640}, Qt::Horizontal);
    dock->hide();
    // Beside the status bar's and the toolbar's entries, which show and hide parts of the window too.
    if (auto* options = frame.findChild<QMenu*>("optionsmenu")) options->addAction(dock->toggleViewAction());
    return dock;
}

void CLibraryDock::showEvent(QShowEvent* event) {
    QDockWidget::showEvent(event);
    // The folders are read when the library is first looked at, not at every start of the program.
    if (!scannedonce_ && !folders_.empty()) rescan();
}

// Numbering starts at 1, as the constructor reads it. After going from three folders to two,
// Folder3 is not rewritten here, but the count of 2 keeps it from being read.
void CLibraryDock::savefolders() {
    app_.writeprofileint(section, "Folders", static_cast<int>(folders_.size()));
    for (size_t n = 0; n < folders_.size(); ++n)
        app_.writeprofilestring(section, ("Folder" + std::to_string(n + 1)).c_str(), folders_[n]);
}

void CLibraryDock::addfolderdialog() {
    const QString folder = QFileDialog::getExistingDirectory(this, uitext("library.add"));
    if (!folder.isEmpty()) addfolder(stdtext(folder));
}

void CLibraryDock::addfolder(const std::string& folder) {
    if (std::find(folders_.begin(), folders_.end(), folder) != folders_.end()) return;
    folders_.push_back(folder);
    folderlist_->addItem(qtext(folder));
    savefolders();
    rescan();
}

void CLibraryDock::removefolder(const std::string& folder) {
    const auto found = std::find(folders_.begin(), folders_.end(), folder);
    if (found == folders_.end()) return;
    // takeItem hands the item over to the caller, hence the delete. The row comes from the
    // iterator, so this has to happen before erase makes it invalid.
    delete folderlist_->takeItem(static_cast<int>(found - folders_.begin()));
    folders_.erase(found);
    savefolders();
    rescan();
}

void CLibraryDock::rescan() {
    // The old thread must be joined first: it may still be writing to pending_, and assigning to a
    // worker_ that is still joinable would terminate the program. Rows that stopscan saves are
    // removed by the clear that follows.
    stopscan();
    model_->clear();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_.clear();
    }
    model_->setroots(folders_);
    scannedonce_ = true;
    stopped_ = false;
    // Both flags must be reset before the thread starts. stopscan leaves stop_ true, which would
    // tell the new reading to stop, and an old done_ would make the first timer tick join a thread
    // that is still reading, holding up the window.
    stop_ = false;
    done_ = false;
    // The thread works on its own copy, because addfolder and removefolder change folders_ before
    // they reach the stopscan that ends the scan.
    const std::vector<std::string> folders = folders_;
    worker_ = std::thread([this, folders] {
        MessageList messages;
        const std::vector<std::string> files = StyleCatalog::findfiles(folders, messages);
        StyleCatalog catalog;
        catalog.read(
            files, 0,
            [this](const CatalogRow& row) {
                std::lock_guard<std::mutex> lock(mutex_);
                pending_.push_back(row);
                return true;
            },
            &stop_);
        // Set after the last row has been pushed, and also when stop_ ended the reading early, so
        // done_ means that the thread adds no more rows, not that all files were read.
        done_ = true;
    });
    drain_->start();
    updatestatus();
    updatebuttons();
}

void CLibraryDock::stopscan() {
    if (!worker_.joinable()) return;
    // Has to be read before stop_ is set: the thread sets done_ on its way out in either case, so
    // after the join a completed scan and a stopped one would look the same.
    const bool finished = done_;
    stop_ = true;
    // The join happens without mutex_ held, since the thread may need that lock to hand over a row
    // before it can end; holding it here could deadlock.
    worker_.join();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A moved-from vector may have any content, so the clear gives pending_ a known empty
        // state. Slots that run directly during this append must not lock mutex_, which is not
        // recursive.
        model_->append(std::move(pending_));
        pending_.clear();
    }
    stopped_ = !finished;
    finishscan();
}

void CLibraryDock::takerows() {
    std::vector<CatalogRow> rows;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Swapping takes the whole batch in one short step, so the thread is not held up while the
        // model takes in the rows.
        rows.swap(pending_);
    }
    model_->append(std::move(rows));
    // done_ is tested after the swap, so the last rows may still be in pending_. If the swap took
    // 10 rows and the thread then pushed 2 more and finished, the second append adds those 2.
    if (done_ && worker_.joinable()) {
        worker_.join();
        // Rows handed over between the swap above and the end of the thread.
        std::lock_guard<std::mutex> lock(mutex_);
        model_->append(std::move(pending_));
        pending_.clear();
        finishscan();
        return;
    }
    updatestatus();
}

void CLibraryDock::finishscan() {
    drain_->stop();
    updatestatus();
    updatebuttons();
}

void CLibraryDock::updatemeters() {
    const int chosen = meter_->currentData().toInt();
    // Emptying and refilling the box would otherwise emit currentIndexChanged and set the filter
    // to passing values, such as the -1 of the first entry.
    QSignalBlocker block(meter_);
    meter_->clear();
    meter_->addItem(uitext("library.allmeters"), -1);
    std::vector<int> meters = model_->meters();
    std::sort(meters.begin(), meters.end(), [](int a, int b) {
        const Meter x = metersignature(a), y = metersignature(b);
        // Comparing denominators first groups the meters by note value: 6/8, 4/4 and 3/4 come out
        // as 3/4, 4/4, 6/8.
        return std::make_pair(x.denominator, x.numerator) < std::make_pair(y.denominator, y.numerator);
    });
    for (int code : meters) {
        const Meter meter = metersignature(code);
        meter_->addItem(QString("%1/%2").arg(meter.numerator).arg(meter.denominator), code);
    }
    const int index = meter_->findData(chosen);
    meter_->setCurrentIndex(index >= 0 ? index : 0);
}

// Runs when either box changes. With 30 and 285 the filter gets 0 to 1000; with 31 and 285 it gets
// exactly those, so one step off an end already counts as a range.
void CLibraryDock::updatetempo() {
    const int lowest = lowest_->value();
    const int highest = highest_->value();
    // The whole range asks nothing: rows without a tempo (files that cannot be read) stay.
    if (lowest <= slowesttempo && highest >= fastesttempo)
        filter_->settempo(0, 1000);
    else
        filter_->settempo(lowest, highest);
    updatestatus();
}

// With 200 rows of which 40 pass the filter, the text is built from 40 and 200; when all pass, the
// total alone is given.
void CLibraryDock::updatestatus() {
    const int total = model_->rowCount();
    const int shown = filter_->rowCount();
    QString text = shown == total ? uiformat("library.count", {total}) : uiformat("library.shown", {shown, total});
    if (scanning())
        text += "   " + uitext("library.scanning");
    else if (stopped_)
        text += "   " + uitext("library.stopped");
    if (folders_.empty()) text = uitext("library.nofolders");
    status_->setText(text);
    status_->setAccessibleName(text);
}

void CLibraryDock::updatebuttons() {
    remove_->setEnabled(folderlist_->currentRow() >= 0);
    rescan_->setEnabled(!folders_.empty());
    stopbutton_->setEnabled(scanning());
}

// Sorting and filtering change the order, so row 0 on screen may be row 57 in the model and has to
// be mapped. A row out of range gives an invalid index and is ignored; a negative slot plays
// nothing.
void CLibraryDock::playrow(int row) {
    const QModelIndex index = filter_->mapToSource(filter_->index(row, 0));
    if (!index.isValid()) return;
    const CatalogRow& r = model_->row(index.row());
    if (r.slot < 0) return;
    frame_.view().slotplayback().toggle(r.file, r.slot);
}

void CLibraryDock::openrow(int row) {
    const QModelIndex index = filter_->mapToSource(filter_->index(row, 0));
    if (!index.isValid()) return;
    // A copy, not a reference as in playrow: r is still needed after openfile, and takerows may
    // add rows to the model if events are processed meanwhile.
    const CatalogRow r = model_->row(index.row());
    // The first click of a double click has already reached playrow and may have started the slot,
    // so playback is ended before the file is opened.
    frame_.view().slotplayback().stop();
    if (frame_.openfile(r.file) && r.slot >= 0) frame_.view().SelectStyle(r.slot);
}
