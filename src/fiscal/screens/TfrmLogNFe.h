#pragma once

#include <QDialog>

#include <cstdint>

class QTableWidget;

namespace qv {

// The NF-e log of one record's note: what the fiscal service did and what
// SEFAZ answered, newest last.
class TfrmLogNFe final : public QDialog {
public:
    TfrmLogNFe(std::int32_t registroRef, QWidget* dono = nullptr);
    int Linhas() const;
    QString Mensagem(int linha) const;

protected:
    // The rows take their height once the message column has its width.
    void showEvent(QShowEvent* e) override;

private:
    QTableWidget* grdLog;
};

// Shows the log of the record's note (a refused issue, cancellation or
// voiding); record 0 shows the entries of no note.
void AbrirLogNFe(std::int32_t registroRef);

} // namespace qv
