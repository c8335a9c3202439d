#pragma once

#include "app/TfrmPadrao.h"

#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace qv {

class RotinasEndereco;
class TDmMinhaEmpresa;
class TfrmEmpresa;

// One picture of the page: where it is shown, its field and its limits.
struct ImagemMinhaEmpresa {
    const char* nome;      // the picture control
    const char* campo;     // the record's field
    const char* carregar;  // load button caption
    long long limite;      // bytes; a file of exactly this size is accepted
    const char* limiteTexto;
    bool png;              // re-encoded as PNG, else stored as it is
    const char* excluir;   // delete button caption, or none
    const char* nomeCampo; // S1 of the delete question
};

// "Minha Empresa": the one own-company record, its address with the postal
// code lookup and the city check, its pictures, the fiscal settings with the
// digital certificate, the outgoing e-mail server and the e-commerce data.
class TfrmMinhaEmpresa : public TfrmPadrao {
    Q_OBJECT
public:
    TfrmMinhaEmpresa(QWidget* owner, ModoCriacao modo = ModoCriacao::Create, std::string edicao = "QV");
    ~TfrmMinhaEmpresa() override;
    void FormCreate() override;

    void btnGravarClick();
    void AjusteCampos();
    void cbxTipoEmailChange(int indice);
    bool GravarCertificado(const QString& Arq);
    void btnArquivoPFXClick();
    void btnEditEmpresa_RefClick();
    void edtEmpresaPadraoExit();
    void CarregarEmpresa(bool Mostrar);
    void ValidarCep(const QString& vcep, bool Preencher);
    QString CarregarMunicipio(bool Mostrar);
    void edtCepExit();
    void SearchEditButton1Click();
    void btnEmailTesteClick();
    // Loads picture `i` of the table from a file; true when it was taken.
    bool CarregarImagem(int i, const QString& arquivo);
    void ExcluirImagem(int i);
    // The record arrived: tabs shown, fields bound.
    void CarregarRegistro();
    // The e-mail test request; replaced by tests.
    std::function<bool(const std::string& email)> enviarEmailTeste;
    // Shows the NF-e log of no note, where the back end wrote why a test
    // message failed; the fiscal screens provide it.
    static void RegistrarLogEmail(std::function<void()> abrir);
    std::function<void()> abrirLogEmail;

    static const ImagemMinhaEmpresa kImagens[5];
    // The certificate opens with the password: the bytes are a PKCS#12 file
    // whose key and certificate this password unlocks.
    static bool CertificadoAbre(const std::string& pfx, const std::string& senha);

    std::unique_ptr<TDmMinhaEmpresa> DmMinhaEmpresa;
    std::string RegimeTributarioAnterior;
    TfrmEmpresa* frmEmpresaApoio = nullptr;

    QTabWidget* tbcDados = nullptr;
    QWidget *tbiCadastro, *tbiPerfil, *tbiNotaFiscal, *tbiEmail, *tbiECommerce;
    QComboBox *cbxRegime, *cbxUf, *cbxambiente_NFCeX, *cbxambiente_NFeX, *cbxdanfe_NFCe_A4X, *cbxTipoEmail,
        *cbxViewPath;
    QLineEdit *edtCnpjCpf, *edtRazaoSocial, *edtNomeFantasia, *edtInscEstadual, *edtInscMunicipal, *edtCnae, *edtCep,
        *edtLogradouro, *edtNumero, *edtComplemento, *edtBairro, *edtCidade, *edtTelefone, *edtEmail,
        *edtResponsavel;
    QLineEdit* edtDescricaoPerfil;
    QCheckBox* chkApresentaPerfilHalvet;
    QLineEdit *edtcsc, *edtsequencial_CSC, *edtarquivo_PFX, *edtsenha_PFX, *edtEmpresaPadrao, *edtEmpresaPadraoRazao,
        *edtObsPadrao;
    QLineEdit *edtemail_HostSMTP, *edtemail_PortSMTP, *edtemail_HostPOP, *edtemail_PortPOP, *edtemail_UserName,
        *edtemail_Password;
    QCheckBox* chkemail_isSSL;
    QLineEdit *edtTelefoneECommerce, *edtWhatsApp, *edtEmailECommerce, *edtHorarioFuncionamento, *edtFaceBook,
        *edtInstagram, *edtEmailPagSeguro, *edtTokenPagSeguro, *edtTag_Manager;
    QLabel* imagens[5] = {};
    QPushButton *btnGravar, *btnArquivoPFX, *btnEditEmpresa_Ref, *btnCidade, *btnEmailTeste;

protected:
    bool eventFilter(QObject* alvo, QEvent* e) override;

private:
    Dataset* tabela() const;
    void escrever(const char* campo, const std::string& valor);
    void mostrarImagens();
    std::string edicao_;
    std::unique_ptr<RotinasEndereco> endereco_;
    bool gravando_ = false;
    bool certificadoNovo_ = false;
    std::string senhaLida_;
};

namespace msg {
inline constexpr const char* MinhaEmpresaGravada = "Alerta#Dados Cadastro de Empresa gravados com sucesso!";
inline constexpr const char* ErroAlterarMinhaEmpresa = "Alerta#Erro ao alterar Dados. <S1>";
inline constexpr const char* RegimeAlterado =
    "Alerta#Regime Tributário alterado. A Alteração do regime tributário depende da reconfiguração dos dados "
    "tributários do produtos.";
inline constexpr const char* ErroGravarCertificado = "Alerta#Erro ao gravar certificado em repositorio";
inline constexpr const char* CertificadoNaoAbre =
    "Alerta#O certificado não pôde ser aberto com a senha informada. Informe a senha do certificado e carregue-o "
    "novamente.";
inline constexpr const char* ImagemGrande = "Alerta#Não é possível adicionar imagem com mais de <S1>";
inline constexpr const char* ConfirmaExcluirImagem = "Confirma#Deseja realmente excluir o <S1> ?";
inline constexpr const char* EmailEnviado = "Alerta#E-mail enviado com sucesso";
inline constexpr const char* EmailNaoEnviado = "Alerta#E-mail não foi enviado, consulte o log para mais detalhes";
} // namespace msg

} // namespace qv
