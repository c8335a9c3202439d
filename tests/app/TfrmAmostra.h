#pragma once

#include "app/TfrmPadrao.h"
#include "platform/dataset/Dataset.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;

namespace qv {

class TDateEdit;
class TListView;

// A sample screen on the company table (7) with its address sub-table (8) and
// a list of sales records (78) with a check column: what the framework's
// widget tests drive and what the rendering test draws.
class TfrmAmostra : public TfrmPadrao {
    Q_OBJECT
public:
    TfrmAmostra(QWidget* owner, ModoCriacao modo);
    ~TfrmAmostra() override;

    void FormCreate() override;
    void VincularTabelas() override;
    void ConfigurarModoEdicao(bool SomenteVisualizar) override;

    Dataset empresa{"empresa"};
    Dataset endereco{"empresa_endereco"};
    Dataset vendas{"RegistroVendas"};

    QLineEdit* edtReferencia = nullptr;
    QLineEdit* edtRazaoSocial = nullptr;
    QLineEdit* edtNomeFantasia = nullptr;
    QLineEdit* edtCnpj = nullptr;
    QLineEdit* edtCpf = nullptr;
    QComboBox* cbxInscEstadual = nullptr;
    QComboBox* cbxStatus = nullptr;
    QLineEdit* edtEmail = nullptr;
    QLineEdit* edtLimiteCredito = nullptr;
    QLineEdit* edtTabelaProduto_Ref = nullptr;
    TDateEdit* edtDataCadastro = nullptr;
    TDateEdit* edtDataNascimento = nullptr;
    QPlainTextEdit* edtObs = nullptr;
    QLineEdit* edtEnderecoCep = nullptr;
    QLineEdit* edtEnderecoTelefone = nullptr;
    QWidget* pnlGridCabecalho = nullptr;
    TListView* lvwListagemVendas = nullptr;
    QScrollArea* scrLista = nullptr;
};

// Builds the three tables' fields from the catalog and puts one record in each
// of the first two and `vendas` records in the list's.
void preencherAmostra(TfrmAmostra& f, int vendas);

} // namespace qv
