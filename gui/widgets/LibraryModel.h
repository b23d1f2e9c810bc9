#pragma once
// The rows of the style library as a table: the catalogue's columns, a warning icon where a slot has a
// problem (the problem as its tooltip), and a sort value per cell; LibraryFilter shows the rows whose
// name or file name holds the search text and whose tempo and meter fit the filters.

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <string>
#include <vector>

#include "report/StyleCatalog.h"

class LibraryModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column {
        file,
        slot,
        name,
        tempo,
        meter,
        bytes,
        variants,
        patterns,
        filebytes,
        toolarge,
        duplicate,
        problem,
        columns
    };
    // What sorts a column: numbers by value, texts without regard to case.
    static constexpr int sortrole = Qt::UserRole;

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The folders the rows come from: files and duplicates show their paths below them.
    void setroots(const std::vector<std::string>& roots) { roots_ = roots; }
    QString shownpath(const std::string& path) const;

    void append(std::vector<CatalogRow> rows);
    void clear();
    const CatalogRow& row(int row) const { return rows_[static_cast<size_t>(row)]; }
    // The meters (metercodes) the rows have, in order of their first row.
    const std::vector<int>& meters() const { return meters_; }

signals:
    void metersadded();

private:
    std::vector<CatalogRow> rows_;
    std::vector<int> meters_;
    std::vector<std::string> roots_;
};

class LibraryFilter : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit LibraryFilter(QObject* parent = nullptr);
    void setsearch(const QString& text);
    // Beats per minute, both ends included.
    void settempo(int lowest, int highest);
    // A metercode; -1: all meters.
    void setmeter(int metercode);

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

private:
    QString search_;
    int lowest_ = 0;
    int highest_ = 1000;
    int meter_ = -1;
};
