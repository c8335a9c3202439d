#pragma once

#include "app/TfrmPadrao.h"
#include "operations/TotaisCartao.h"

#include <QPointer>

#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace qv {

class TDmFechamentoCartao;
class TfrmGridPadrao;

// "Fechamento de Cartão": the open card receivables of one closing group;
// the user marks what the operator paid and has each one settled.
class TFrmFechamentoCartao : public TfrmPadrao {
    Q_OBJECT
public:
    TFrmFechamentoCartao(QWidget* owner, ModoCriacao modo);
    ~TFrmFechamentoCartao() override;

    void FormCreate() override;

    bool PesquisarGrupoFechamento(bool Mostrar);
    void edtGrupoFechamento_RefExit();
    void btnBuscarRegistrosClick();
    void GridDblClick(int linha);
    void btnDesmarcarClick();
    void btnExecutarRegistrosClick();

    const std::vector<LinhaCartao>& Linhas() const { return linhas_; }
    const TotaisCartao& Totais() const { return totais_; }

    QLineEdit* edtGrupoFechamento_Ref = nullptr;
    QPushButton* btnEditGrupoFechamento_Ref = nullptr;
    QLineEdit* edtDescricao_GrupoFechamento = nullptr;
    QComboBox* cbxTipoFiltro = nullptr;
    QDateEdit* edtDataInicio = nullptr;
    QDateEdit* edtDataFim = nullptr;
    QLabel* lblA = nullptr;
    QLabel* lblValorTotal = nullptr;
    QLabel* lblTaxaTotal = nullptr;
    QLabel* lblTotalReceber = nullptr;
    QPushButton* btnBuscarRegistros = nullptr;
    QPushButton* btnDesmarcar = nullptr;
    QPushButton* btnExecutarRegistros = nullptr;
    QTableWidget* grdRegistrosCartao = nullptr;

private:
    void Buscar(const std::string& filtro);
    void CalcularTotaisCartao();
    void mostrarLinha(int linha);
    void habilitar(bool sim);

    std::unique_ptr<TDmFechamentoCartao> dm_;
    QPointer<TfrmGridPadrao> grupos_;
    std::vector<LinhaCartao> linhas_;
    TotaisCartao totais_;
    bool ocupado_ = false;
};

} // namespace qv
