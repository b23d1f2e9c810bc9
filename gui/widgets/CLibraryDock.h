#pragma once
// The style library: a dock beside the main view that lists every slot of the style files below the
// folders the user chose (kept in the settings), read in the background as the catalogue reads them.
// Columns as the catalogue has them, sortable; a search field over names and file names, a tempo range
// and a meter filter. One click plays the slot's Var1 CV1 (once more: stops), a double click opens the
// file with that slot selected. Reading never blocks the window and can be stopped.

#include <QDockWidget>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "report/StyleCatalog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableView;
class QTimer;
class CMainFrame;
class CVelmoraApp;
class LibraryFilter;
class LibraryModel;

class CLibraryDock : public QDockWidget {
    Q_OBJECT

public:
    CLibraryDock(CVelmoraApp& app, CMainFrame& frame);
    ~CLibraryDock() override;
    // Puts a library beside the frame's view, hidden until the options menu's entry shows it.
    static CLibraryDock* attach(CVelmoraApp& app, CMainFrame& frame);

    // The folders, as kept in the settings.
    std::vector<std::string> folders() const { return folders_; }
    void addfolder(const std::string& folder);
    void removefolder(const std::string& folder);
    // Reads the folders anew; what was shown goes.
    void rescan();
    // Ends the reading; the rows read so far stay.
    void stopscan();
    bool scanning() const { return worker_.joinable(); }

    LibraryModel& model() { return *model_; }
    LibraryFilter& filter() { return *filter_; }
    QTableView* table() const { return table_; }
    QLineEdit* searchfield() const { return search_; }
    QSpinBox* lowesttempo() const { return lowest_; }
    QSpinBox* highesttempo() const { return highest_; }
    QComboBox* meterfilter() const { return meter_; }
    QLabel* statusline() const { return status_; }

    // What a click and a double click on a row of the table do (a row of the filtered, sorted view).
    void playrow(int row);
    void openrow(int row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void savefolders();
    void addfolderdialog();
    // Moves the rows the reading thread found into the table.
    void takerows();
    void finishscan();
    void updatemeters();
    void updatetempo();
    void updatestatus();
    void updatebuttons();

    CVelmoraApp& app_;
    CMainFrame& frame_;
    std::vector<std::string> folders_;
    LibraryModel* model_ = nullptr;
    LibraryFilter* filter_ = nullptr;
    QListWidget* folderlist_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* rescan_ = nullptr;
    QPushButton* stopbutton_ = nullptr;
    QLineEdit* search_ = nullptr;
    QSpinBox* lowest_ = nullptr;
    QSpinBox* highest_ = nullptr;
    QComboBox* meter_ = nullptr;
    QTableView* table_ = nullptr;
    QLabel* status_ = nullptr;
    QTimer* drain_ = nullptr;
    bool scannedonce_ = false;
    bool stopped_ = false;

    // Shared with the reading thread.
    std::thread worker_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    std::mutex mutex_;
    std::vector<CatalogRow> pending_;
};
