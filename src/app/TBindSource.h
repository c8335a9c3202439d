#pragma once

#include <QObject>

namespace qv {

class Dataset;

// A screen's handle on one in-memory table: what binding links and bound
// lists follow. Re-emits the table's changes as a signal.
class TBindSource final : public QObject {
    Q_OBJECT
public:
    explicit TBindSource(QObject* parent = nullptr);
    ~TBindSource() override;

    void setDataSet(Dataset* dataset);
    Dataset* DataSet() const { return dataset_; }
    // The table is there and open.
    bool aberto() const;

signals:
    // `mudanca` is a DatasetChange, `campo` the field index or -1.
    void alterado(int mudanca, int campo);

private:
    Dataset* dataset_ = nullptr;
    int observador_ = 0;
};

} // namespace qv
