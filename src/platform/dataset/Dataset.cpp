#include "platform/dataset/Dataset.h"

#include <algorithm>

#include "platform/Text.h"
#include "platform/dataset/DatasetError.h"
#include "platform/dataset/FieldConversion.h"

namespace qv {

namespace {

const FieldValue NullValue{};

bool textMatches(const std::string& value, const std::string& key, LocateOptions options) {
    if (options.partialKey) {
        if (value.size() < key.size()) {
            return false;
        }
        const std::string_view head(value.data(), key.size());
        return options.caseInsensitive ? text::lower(head) == text::lower(key) : head == key;
    }
    return options.caseInsensitive ? text::lower(value) == text::lower(key) : value == key;
}

} // namespace

Dataset::Dataset(std::string name) : name_(std::move(name)) {}

void Dataset::addField(FieldDef def) {
    std::string key = text::asciiLower(def.name);
    if (def.name.empty() || byName_.count(key) != 0) {
        throw DatasetError("Duplicate field name '" + def.name + "'");
    }
    checkBrowseMode();
    byName_.emplace(std::move(key), fieldCount());
    fields_.push_back(std::move(def));
    for (Row& row : rows_) {
        row.emplace_back();
    }
    notify(DatasetChange::Structure);
}

void Dataset::addField(std::string name, FieldType type, int size) {
    addField(FieldDef{std::move(name), type, size, {}});
}

void Dataset::clearFields() {
    close();
    fields_.clear();
    byName_.clear();
    notify(DatasetChange::Structure);
}

int Dataset::fieldIndex(std::string_view name) const {
    const auto it = byName_.find(text::asciiLower(text::trim(name)));
    return it == byName_.end() ? -1 : it->second;
}

std::optional<Field> Dataset::findField(std::string_view name) {
    const int index = fieldIndex(name);
    if (index < 0) {
        return std::nullopt;
    }
    return Field(*this, index);
}

Field Dataset::fieldByName(std::string_view name) {
    const int index = fieldIndex(name);
    if (index < 0) {
        throw DatasetError("Field '" + std::string(name) + "' not found");
    }
    return Field(*this, index);
}

Field Dataset::field(int index) {
    if (index < 0 || index >= fieldCount()) {
        throw DatasetError("Field index out of range");
    }
    return Field(*this, index);
}

bool Dataset::hasBlobFields() const {
    return std::any_of(fields_.begin(), fields_.end(),
                       [](const FieldDef& f) { return f.type == FieldType::Blob; });
}

void Dataset::setIndexFieldNames(std::string names) {
    checkBrowseMode();
    indexFieldNames_ = std::move(names);
    if (!rows_.empty() && !indexColumns().empty()) {
        applyIndex();
        current_ = 0;
        eof_ = false;
        bof_ = true;
        notify(DatasetChange::Reloaded);
    }
}

void Dataset::open() {
    if (state_ == DatasetState::Inactive) {
        setState(DatasetState::Browse);
        scrollTo(rows_.empty() ? -1 : 0);
    }
}

void Dataset::close() {
    if (state_ == DatasetState::Inactive) {
        return;
    }
    rows_.clear();
    buffer_.clear();
    modified_ = false;
    current_ = -1;
    eof_ = bof_ = true;
    setState(DatasetState::Inactive);
    notify(DatasetChange::Reloaded);
}

void Dataset::first() {
    requireActive();
    checkBrowseMode();
    scrollTo(rows_.empty() ? -1 : 0);
    bof_ = true;
}

void Dataset::last() {
    requireActive();
    checkBrowseMode();
    scrollTo(recordCount() - 1);
    eof_ = true;
}

void Dataset::next() {
    requireActive();
    checkBrowseMode();
    if (current_ + 1 < recordCount()) {
        scrollTo(current_ + 1);
    } else {
        eof_ = true;
    }
}

void Dataset::prior() {
    requireActive();
    checkBrowseMode();
    if (current_ > 0) {
        scrollTo(current_ - 1);
    } else {
        bof_ = true;
    }
}

bool Dataset::moveTo(int index) {
    requireActive();
    checkBrowseMode();
    if (index < 0 || index >= recordCount()) {
        return false;
    }
    scrollTo(index);
    return true;
}

const FieldValue& Dataset::valueAt(int row, int field) const {
    return rows_.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(field));
}

void Dataset::edit() {
    requireActive();
    if (state_ == DatasetState::Edit || state_ == DatasetState::Insert) {
        return;
    }
    if (rows_.empty()) {
        insert();
        return;
    }
    buffer_ = rows_[static_cast<std::size_t>(current_)];
    modified_ = false;
    setState(DatasetState::Edit);
}

void Dataset::insert() {
    requireActive();
    checkBrowseMode();
    beforeInsert_ = current_;
    insertAt_ = current_ < 0 ? 0 : current_;
    buffer_.assign(fields_.size(), FieldValue());
    modified_ = false;
    eof_ = bof_ = false;
    setState(DatasetState::Insert);
}

void Dataset::append() {
    requireActive();
    checkBrowseMode();
    beforeInsert_ = current_;
    insertAt_ = recordCount();
    buffer_.assign(fields_.size(), FieldValue());
    modified_ = false;
    eof_ = bof_ = false;
    setState(DatasetState::Insert);
}

void Dataset::post() {
    if (state_ == DatasetState::Edit) {
        rows_[static_cast<std::size_t>(current_)] = std::move(buffer_);
    } else if (state_ == DatasetState::Insert) {
        rows_.insert(rows_.begin() + insertAt_, std::move(buffer_));
        current_ = insertAt_;
    } else {
        return;
    }
    buffer_.clear();
    modified_ = false;
    if (!indexColumns().empty()) {
        Row row = std::move(rows_[static_cast<std::size_t>(current_)]);
        rows_.erase(rows_.begin() + current_);
        current_ = sortedPosition(row);
        rows_.insert(rows_.begin() + current_, std::move(row));
    }
    eof_ = bof_ = false;
    setState(DatasetState::Browse);
    notify(DatasetChange::Posted, -1, current_);
}

void Dataset::cancel() {
    if (state_ != DatasetState::Edit && state_ != DatasetState::Insert) {
        return;
    }
    const bool inserting = state_ == DatasetState::Insert;
    buffer_.clear();
    modified_ = false;
    setState(DatasetState::Browse);
    if (inserting) {
        scrollTo(beforeInsert_ < recordCount() ? beforeInsert_ : recordCount() - 1);
    }
    notify(DatasetChange::Reloaded);
}

void Dataset::deleteRecord() {
    requireActive();
    if (state_ == DatasetState::Insert) {
        cancel();
        return;
    }
    cancel();
    if (rows_.empty()) {
        throw DatasetError("Cannot perform this operation on an empty dataset");
    }
    const int removed = current_;
    rows_.erase(rows_.begin() + removed);
    notify(DatasetChange::Deleted, -1, removed);
    current_ = -2; // forces the scroll notification
    scrollTo(std::min(removed, recordCount() - 1));
}

void Dataset::emptyDataset() {
    requireActive();
    cancel();
    rows_.clear();
    current_ = -1;
    eof_ = bof_ = true;
    notify(DatasetChange::Reloaded);
}

void Dataset::checkBrowseMode() {
    if (state_ == DatasetState::Edit || state_ == DatasetState::Insert) {
        if (modified_) {
            post();
        } else {
            cancel();
        }
    }
}

bool Dataset::locate(std::string_view fieldName, const FieldValue& key, LocateOptions options) {
    requireActive();
    checkBrowseMode();
    const int col = fieldIndex(fieldName);
    if (col < 0) {
        throw DatasetError("Field '" + std::string(fieldName) + "' not found");
    }
    const FieldDef& def = fields_[static_cast<std::size_t>(col)];
    FieldValue wanted;
    try {
        wanted = convertForField(def.type, key, def.name);
    } catch (const DatasetError&) {
        return false; // a key the field cannot hold matches no row
    }
    for (int i = 0; i < recordCount(); ++i) {
        const FieldValue& v = rows_[static_cast<std::size_t>(i)][static_cast<std::size_t>(col)];
        bool match;
        if (std::holds_alternative<std::string>(v) && std::holds_alternative<std::string>(wanted)) {
            match = textMatches(std::get<std::string>(v), std::get<std::string>(wanted), options);
        } else {
            match = v == wanted;
        }
        if (match) {
            scrollTo(i);
            return true;
        }
    }
    return false;
}

void Dataset::replaceRows(std::vector<Row> rows) {
    cancel();
    for (Row& row : rows) {
        row.resize(fields_.size());
    }
    rows_ = std::move(rows);
    if (state_ == DatasetState::Inactive) {
        state_ = DatasetState::Browse;
    }
    applyIndex();
    current_ = rows_.empty() ? -1 : 0;
    eof_ = rows_.empty();
    bof_ = true;
    notify(DatasetChange::Reloaded);
}

int Dataset::addObserver(Observer observer) {
    const int id = nextObserverId_++;
    observers_.emplace_back(id, std::move(observer));
    return id;
}

void Dataset::removeObserver(int id) {
    std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
}

void Dataset::disableControls() {
    ++disabled_;
}

void Dataset::enableControls() {
    if (disabled_ > 0 && --disabled_ == 0 && pending_) {
        pending_ = false;
        notify(DatasetChange::Reloaded);
    }
}

const FieldValue& Dataset::currentValue(int field) const {
    const auto col = static_cast<std::size_t>(field);
    if (state_ == DatasetState::Edit || state_ == DatasetState::Insert) {
        return buffer_.at(col);
    }
    if (current_ < 0) {
        if (col >= fields_.size()) {
            throw DatasetError("Field index out of range");
        }
        return NullValue;
    }
    return rows_[static_cast<std::size_t>(current_)].at(col);
}

void Dataset::setCurrentValue(int field, FieldValue value) {
    requireEditing();
    const FieldDef& def = fields_.at(static_cast<std::size_t>(field));
    buffer_[static_cast<std::size_t>(field)] = convertForField(def.type, value, def.name);
    modified_ = true;
    notify(DatasetChange::FieldChanged, field);
}

void Dataset::requireActive() const {
    if (state_ == DatasetState::Inactive) {
        throw DatasetError("Cannot perform this operation on a closed dataset");
    }
}

void Dataset::requireEditing() const {
    if (state_ != DatasetState::Edit && state_ != DatasetState::Insert) {
        throw DatasetError("Dataset not in edit or insert mode");
    }
}

void Dataset::notify(DatasetChange change, int field, int row) {
    if (disabled_ > 0) {
        pending_ = true;
        return;
    }
    const auto observers = observers_; // an observer may remove itself
    const DatasetEvent event{change, field, row};
    for (const auto& entry : observers) {
        entry.second(event);
    }
}

void Dataset::setState(DatasetState state) {
    if (state_ != state) {
        state_ = state;
        notify(DatasetChange::State);
    }
}

void Dataset::scrollTo(int index) {
    eof_ = bof_ = rows_.empty();
    if (current_ != index) {
        current_ = index;
        notify(DatasetChange::Scrolled, -1, index);
    }
}

std::vector<int> Dataset::indexColumns() const {
    std::vector<int> cols;
    for (const std::string& name : text::split(indexFieldNames_, ";")) {
        const int col = fieldIndex(name);
        if (col >= 0) {
            cols.push_back(col);
        }
    }
    return cols;
}

void Dataset::applyIndex() {
    const std::vector<int> cols = indexColumns();
    if (cols.empty() || rows_.size() < 2) {
        return;
    }
    std::stable_sort(rows_.begin(), rows_.end(), [&cols](const Row& a, const Row& b) {
        for (int col : cols) {
            const int c =
                compareFieldValues(a[static_cast<std::size_t>(col)], b[static_cast<std::size_t>(col)]);
            if (c != 0) {
                return c < 0;
            }
        }
        return false;
    });
}

int Dataset::sortedPosition(const Row& row) const {
    const std::vector<int> cols = indexColumns();
    // After the last row that does not sort after `row`, so equal keys keep
    // the order they were posted in.
    int pos = 0;
    for (int i = 0; i < recordCount(); ++i) {
        const Row& other = rows_[static_cast<std::size_t>(i)];
        int c = 0;
        for (int col : cols) {
            c = compareFieldValues(other[static_cast<std::size_t>(col)], row[static_cast<std::size_t>(col)]);
            if (c != 0) {
                break;
            }
        }
        if (c <= 0) {
            pos = i + 1;
        }
    }
    return pos;
}

} // namespace qv
