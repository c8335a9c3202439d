#pragma once

#include <memory>
#include <string>

#include <QPointer>

#include "app/TfrmPadrao.h"
#include "platform/Currency.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace Ui {
class TfrmBoleto;
}

namespace qv {

class TDmBanco;
class TDmBoleto;
class TfrmEmpresa;
class TListView;

// "Gerenciamento de Boleto": issuing, re-issuing and cancelling the boleto
// of one installment, the remittance file of a bank account, and the bank's
// return file with the settlement of what it reports paid.
class TfrmBoleto : public TfrmPadrao {
    Q_OBJECT
public:
    TfrmBoleto(QWidget* owner, ModoCriacao modo = ModoCriacao::CreateSemLinkDireto);
    ~TfrmBoleto() override;

    void FormCreate() override;

    // Fills the issue tab from one installment and shows the dialog.
    void EmitirBoleto(int Referencia, int Empresa_Ref, int Banco_Ref, const std::string& TipoRegistro,
                      const std::string& ModeloRegistro, const std::string& Empresa_Razao,
                      const std::string& Descricao, std::string Banco_Desc, const std::string& Executado,
                      Currency Valor, Currency Juros, Currency Desconto, Currency Frete, Currency Despesa,
                      const std::string& TipoDocumento_Desc);
    // The dialog on the remittance tab, without an installment.
    void Abrir();
    void isSegundaVia();
    // The return list from the rows read, its total and whether it can be executed.
    void preencherRetorno();

    void btnEmitirClick();
    void btnCancelarBoletoClick();
    void btnremessaCarregarClick();
    void btnRemessaGerarClick();
    void btnRetornoCarregarClick();
    void btnRetornoExecutarClick();
    void btnEditEmpresa_RefClick();
    void edtRemessaEmpresa_RefExit();
    void tbiRemessaClick();
    void FormShow();

    void ItemListagemPreenchido(TListView* lvw, TListViewItem* item, const QString& NomeLvw) override;

    std::unique_ptr<TDmBoleto> DmBoleto;
    std::unique_ptr<TDmBanco> DmBanco;
    QPointer<TfrmEmpresa> frmEmpresaApoio;

    QTabWidget* tbcDados = nullptr;
    QWidget *tbiEmitir = nullptr, *tbiRemessa = nullptr, *tbiRetorno = nullptr;
    QLineEdit *edtEmitirRegistro = nullptr, *edtEmitirTipo = nullptr, *edtEmitirEmpresa = nullptr,
              *edtEmitirDescricao = nullptr, *edtEmitirBanco = nullptr, *edtEmitirValor = nullptr;
    QLabel* lblSegundaVia = nullptr;
    QPushButton *btnEmitir = nullptr, *btnCancelarBoleto = nullptr;
    QCheckBox* chkEnviarEmail = nullptr;
    QComboBox *cbxRemessaBanco = nullptr, *cbxRetornoBanco = nullptr;
    QLineEdit *edtRemessaEmpresa_Ref = nullptr, *edtRemessaEmpresa_Razao = nullptr;
    QPushButton *btnEditEmpresa_Ref = nullptr, *btnRemessaGerar = nullptr, *btnremessaCarregar = nullptr;
    QPushButton *btnRetornoExecutar = nullptr, *btnRetornoCarregar = nullptr;
    QLabel* lblTotalExecutar = nullptr;
    TListView *lvwListagemRemessa = nullptr, *lvwListagemRetorno = nullptr;

private:
    void carregarBancos();
    int bancoEscolhido(QComboBox* cbx) const;
    void carregarRemessa();
    void mostrar();

    std::unique_ptr<Ui::TfrmBoleto> ui;
};

} // namespace qv
