#include "gui/widgets/LibraryModel.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QStyle>
#include <algorithm>

#include "gui/app/UiText.h"
#include "vocabulary/StyleVocabulary.h"

namespace {

const char* const headingkeys[] = {"library.column.file",     "library.column.slot",      "library.column.name",
                                   "library.column.tempo",    "library.column.meter",     "library.column.bytes",
                                   "library.column.variants", "library.column.patterns",  "library.column.filebytes",
                                   "library.column.toolarge", "library.column.duplicate", "library.column.problem"};

QString metertext(int code) {
    if (code < 0) return {};
    const Meter meter = metersignature(code);
    return QString("%1/%2").arg(meter.numerator).arg(meter.denominator);
}

}  // namespace

int LibraryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int LibraryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns;
}

QVariant LibraryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const CatalogRow& r = rows_[static_cast<size_t>(index.row())];
    // An empty slot has no music to describe.
    const bool known = r.slot >= 0 && r.meter >= 0 && !r.empty;
    const int column = index.column();
    if (role == Qt::DecorationRole && column == problem && !r.problem.empty())
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    if (role == Qt::ToolTipRole) {
        if (!r.problem.empty() && (column == problem || column == name)) return qtext(r.problem);
        if (column == file) return qtext(r.file);
        if (column == duplicate && r.duplicateslot >= 0) return qtext(r.duplicatefile);
        return {};
    }
    if (role == Qt::AccessibleDescriptionRole && column == problem) return qtext(r.problem);
    if (role != Qt::DisplayRole && role != sortrole) return {};
    const bool sorting = role == sortrole;
    switch (column) {
        case file:
            return sorting ? qtext(r.file).toLower() : shownpath(r.file);
        case slot:
            return r.slot >= 0 ? QVariant(r.slot + 1) : QVariant(sorting ? QVariant(0) : QVariant());
        case name: {
            const QString text = r.empty ? uitext("library.empty") : stylenametext(r.name);
            return sorting ? text.toLower() : text;
        }
        case tempo:
            return known ? QVariant(r.tempo) : QVariant(sorting ? QVariant(0) : QVariant());
        case meter:
            return sorting ? QVariant(known ? r.meter : -1) : QVariant(metertext(known ? r.meter : -1));
        case bytes:
            return r.slot >= 0 ? QVariant(r.slotbytes) : QVariant(sorting ? QVariant(0) : QVariant());
        case variants:
            return known ? QVariant(r.variants) : QVariant(sorting ? QVariant(0) : QVariant());
        case patterns:
            return known ? QVariant(r.patterns) : QVariant(sorting ? QVariant(0) : QVariant());
        case filebytes:
            return r.filebytes >= 0 ? QVariant(static_cast<qlonglong>(r.filebytes))
                                    : QVariant(sorting ? QVariant(-1) : QVariant());
        case toolarge:
            if (sorting) return r.toolarge ? 1 : 0;
            return r.toolarge ? uitext("library.yes") : QString();
        case duplicate:
            return r.duplicateslot >= 0 ? QString("%1 %2").arg(shownpath(r.duplicatefile)).arg(r.duplicateslot + 1)
                                        : QString();
        case problem:
            return qtext(r.problem);
        default:
            return {};
    }
}

QVariant LibraryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columns) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return uitext(headingkeys[section]);
    return {};
}

QString LibraryModel::shownpath(const std::string& path) const {
    for (const std::string& root : roots_) {
        const std::string prefix = root.empty() || root.back() == '/' ? root : root + "/";
        if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0)
            return qtext(path.substr(prefix.size()));
    }
    return qtext(path);
}

void LibraryModel::append(std::vector<CatalogRow> rows) {
    if (rows.empty()) return;
    const int first = rowCount();
    bool newmeters = false;
    for (const CatalogRow& r : rows)
        if (r.meter >= 0 && r.slot >= 0 && !r.empty &&
            std::find(meters_.begin(), meters_.end(), r.meter) == meters_.end()) {
            meters_.push_back(r.meter);
            newmeters = true;
        }
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    for (CatalogRow& r : rows) rows_.push_back(std::move(r));
    endInsertRows();
    if (newmeters) emit metersadded();
}

void LibraryModel::clear() {
    beginResetModel();
    rows_.clear();
    meters_.clear();
    endResetModel();
    emit metersadded();
}

LibraryFilter::LibraryFilter(QObject* parent) : QSortFilterProxyModel(parent) {
    setSortRole(LibraryModel::sortrole);
    setSortCaseSensitivity(Qt::CaseInsensitive);
    setDynamicSortFilter(true);
}

void LibraryFilter::setsearch(const QString& text) {
    search_ = text.trimmed();
    invalidateFilter();
}

void LibraryFilter::settempo(int lowest, int highest) {
    lowest_ = lowest;
    highest_ = highest;
    invalidateFilter();
}

void LibraryFilter::setmeter(int metercode) {
    meter_ = metercode;
    invalidateFilter();
}

bool LibraryFilter::filterAcceptsRow(int row, const QModelIndex&) const {
    const auto* model = static_cast<const LibraryModel*>(sourceModel());
    const CatalogRow& r = model->row(row);
    if (!search_.isEmpty()) {
        const bool inname = stylenametext(r.name).contains(search_, Qt::CaseInsensitive);
        const bool infile = QFileInfo(qtext(r.file)).fileName().contains(search_, Qt::CaseInsensitive);
        if (!inname && !infile) return false;
    }
    // A row whose tempo or meter is not known passes only where nothing is asked of them.
    const bool known = r.slot >= 0 && r.meter >= 0 && !r.empty;
    const bool tempofilter = lowest_ > 0 || highest_ < 1000;
    if (tempofilter && (!known || r.tempo < lowest_ || r.tempo > highest_)) return false;
    if (meter_ >= 0 && (!known || r.meter != meter_)) return false;
    return true;
}
