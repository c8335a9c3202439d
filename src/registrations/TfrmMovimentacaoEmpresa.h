#pragma once

#include "app/TfrmPadrao.h"

#include <memory>
#include <string>

class QLabel;
class QPushButton;
class QTabWidget;

namespace qv {

class TDmEmpresa;
class TListView;

// The open receivables and payables of one party.
class TfrmMovimentacaoEmpresa : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TfrmMovimentacaoEmpresa(QWidget* owner);
    ~TfrmMovimentacaoEmpresa() override;

    // Reads both lists of the party `referencia`, then shows the dialog.
    void Open(const std::string& referencia);
    // The lists without the dialog (the reads of Open).
    void Carregar(const std::string& referencia);
    void SelecionarReceber(bool receber);

    TListView* lvwEmpresaReceber = nullptr;
    TListView* lvwEmpresaPagar = nullptr;
    QTabWidget* tbcMovimento = nullptr;
    QPushButton* lblReceber = nullptr;
    QPushButton* lblPagar = nullptr;
    QLabel* lblValorTotalReceber = nullptr;
    QLabel* lblValorTotalPagar = nullptr;

private:
    std::unique_ptr<TDmEmpresa> DmEmpresa;
    std::string id_;
};

} // namespace qv
