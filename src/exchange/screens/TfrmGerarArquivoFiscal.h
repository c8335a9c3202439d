#pragma once

#include "app/TfrmPadrao.h"
#include "exchange/ArquivosFiscais.h"

#include <map>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QWidget;

namespace qv {

class RotinasEndereco;
class TDmConfiguracao;
class TDmMinhaEmpresa;
class TDmRegistroCompleto;
class TEsperaProcesso;

// The request of one tax file the back end produces: the month and the
// file's options, an optional stock recalculation for the inventory first,
// the generation as a server job followed to its end, and the produced file
// downloaded into the user's data folder. The SPED forms keep their options
// as company settings and edit the accountant's data of the own company,
// both saved right before each generation.
class TfrmGerarArquivoFiscal : public TfrmPadrao {
    Q_OBJECT
public:
    using Tipo = fiscais::TipoArquivoFiscal;
    TfrmGerarArquivoFiscal(QWidget* owner, Tipo tipo, ModoCriacao modo = ModoCriacao::Create);
    ~TfrmGerarArquivoFiscal() override;
    void FormCreate() override;

    // Loads the settings into the controls and runs the form modally.
    void Open();
    // Open without the modal run (tests, pictures).
    void Preparar();

    void lblbtnGravarClick();
    bool Gerando() const { return gerando_; }
    bool Recalculando() const { return recalculando_; }
    bool EstoqueRecalculado() const { return estoqueRecalculado_; }
    // The saved file of the last generation ("" before one).
    const std::string& ArquivoGerado() const { return arquivoGerado_; }
    // SPED: the own company was read and the accountant's data are bound to it.
    bool DadosEmpresaCarregados() const { return empresaCarregada_; }
    // The city's search button: the municipality list, a refusal shown.
    void SearchEditButton1Click();
    // The municipality check of the accountant's city (the list shown or
    // not); the refusal text, empty when the city is good.
    QString CarregarMunicipio(bool Mostrar);
    // The accountant's postal code: looked up when `consultar`, then the
    // address fields opened or closed by what it filled.
    void ConsultarCepContador(bool consultar);

    QDateEdit* edtMesAno = nullptr;
    QDateEdit* edtDataIventario = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* lblbtnGravar = nullptr;
    QLabel* lblDica = nullptr;
    QLabel* lblArquivo = nullptr;
    // Sintegra
    QCheckBox* chkReg506061DF = nullptr;
    QCheckBox* chkReg51 = nullptr;
    QCheckBox* chkReg535457Itens = nullptr;
    QCheckBox* chkReg70Mod = nullptr;
    QCheckBox* chkReg74Inventario = nullptr;
    QCheckBox* chkReg75Produtos = nullptr;
    QCheckBox* chkDecreto47547 = nullptr;
    QComboBox* cbxNatOperacao = nullptr;
    QComboBox* cbxCodFinalidade = nullptr;
    // SPED: the option controls by setting key.
    std::map<std::string, QWidget*> opcoes;
    QCheckBox* chkInventario = nullptr;
    QTabWidget* tbcSped = nullptr;
    // SPED: the own company (read only) and its accountant.
    QLineEdit* edtCnpjCpf = nullptr;
    QLineEdit* edtRazaoSocial = nullptr;
    QLineEdit* edtInscEstadual = nullptr;
    QWidget* grpContador = nullptr;
    QLineEdit* edtContador_Nome = nullptr;
    QLineEdit* edtContador_Cpf = nullptr;
    QLineEdit* edtContador_Cnpj = nullptr;
    QLineEdit* edtContador_Crc = nullptr;
    QLineEdit* edtContador_CEP = nullptr;
    QLineEdit* edtContador_Logradouro = nullptr;
    QLineEdit* edtContador_Numero = nullptr;
    QLineEdit* edtContador_Complemento = nullptr;
    QLineEdit* edtContador_Bairro = nullptr;
    QLineEdit* edtContador_Cidade = nullptr;
    QPushButton* SearchEditButton1 = nullptr;
    QComboBox* cbxContador_Uf = nullptr;
    QLineEdit* edtContador_Telefone = nullptr;
    QLineEdit* edtContador_Fax = nullptr;
    QLineEdit* edtContador_Email = nullptr;

    TEsperaProcesso* TimerEsperaProcesso = nullptr;
    TEsperaProcesso* TimerEsperaProcesso2 = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void montarSintegra(QWidget* pai);
    void montarSped(QWidget* pai);
    void montarContador(QWidget* pagina);
    void CarregarDadosContador();
    void GravarDadosContador();
    void mesAlterado();
    QCheckBox* caixaInventario() const;
    void IniciarRecalculoEstoque();
    void gerar();
    void GravarDadosSped();
    void CarregarDadosSped();
    void encerrarGeracao();
    void recalculoTerminou(int situacao);
    void geracaoTerminou(int situacao);
    std::string nome() const;
    std::string mensagemErro() const;

    Tipo tipo_;
    bool gerando_ = false;
    bool recalculando_ = false;
    bool estoqueRecalculado_ = false;
    int refGerando_ = 0;
    int refRecalculo_ = 0;
    std::string arquivoGerado_;
    std::unique_ptr<TDmRegistroCompleto> DmRegistroCompleto;
    std::unique_ptr<TDmConfiguracao> DmConfiguracao;
    std::unique_ptr<TDmMinhaEmpresa> DmMinhaEmpresa;
    std::unique_ptr<RotinasEndereco> enderecoContador_;
    bool empresaCarregada_ = false;
};

class TfrmGerarSintegra : public TfrmGerarArquivoFiscal {
    Q_OBJECT
public:
    explicit TfrmGerarSintegra(QWidget* owner, ModoCriacao modo = ModoCriacao::Create)
        : TfrmGerarArquivoFiscal(owner, Tipo::Sintegra, modo) {}
};

class TfrmGerarSpedFiscal : public TfrmGerarArquivoFiscal {
    Q_OBJECT
public:
    explicit TfrmGerarSpedFiscal(QWidget* owner, ModoCriacao modo = ModoCriacao::Create)
        : TfrmGerarArquivoFiscal(owner, Tipo::SpedFiscal, modo) {}
};

class TfrmGerarSpedPisCofins : public TfrmGerarArquivoFiscal {
    Q_OBJECT
public:
    explicit TfrmGerarSpedPisCofins(QWidget* owner, ModoCriacao modo = ModoCriacao::Create)
        : TfrmGerarArquivoFiscal(owner, Tipo::SpedPisCofins, modo) {}
};

} // namespace qv
