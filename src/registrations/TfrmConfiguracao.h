#pragma once

#include "app/TfrmPadrao.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace qv {

class TDmConfiguracao;
class TEsperaProcesso;
class TfrmSenhaEntrada;

// "Configurações": the company settings as radio groups and check boxes,
// the registration screens of the auxiliary tables, and the server jobs
// (stock recalculation, table update, deletion of test invoices).
class TfrmConfiguracao : public TfrmPadrao {
    Q_OBJECT
public:
    TfrmConfiguracao(QWidget* owner, ModoCriacao modo = ModoCriacao::Create, std::string edicao = "QV");
    ~TfrmConfiguracao() override;
    void FormCreate() override;

    void btnGravarClick();
    void btnRecalcularEstoqueClick();
    void btnAtualizaTabelasClick();
    void btnApagarNFHomologacaoClick();
    // The auxiliary table screen of a button ("Formas de Pagamento", "CFOP", …).
    void AbrirApoio(const QString& classe);
    void edtValorPorPontoExit();

    // How an auxiliary screen is made; the program gives them (a screen
    // without one says it is not available).
    using FabricaApoio = std::function<QWidget*(QWidget* dono)>;
    static void RegistrarApoio(const QString& classe, FabricaApoio fabrica);

    std::unique_ptr<TDmConfiguracao> DmConfiguracao;
    bool RecalculandoEstoque = false;
    bool AtualizandoTabelas = false;
    // Each job keeps its own reference and poller, so one never hides the
    // other's outcome.
    TEsperaProcesso* esperaEstoque = nullptr;
    TEsperaProcesso* esperaTabelas = nullptr;
    std::map<QString, QWidget*> apoios;
    // The challenge dialog, replaceable by tests (it runs modally).
    std::function<bool()> desafio;

    QRadioButton *rbMaiuscula, *rbMinuscula, *rbPrimeira, *rbDigitacao;
    QRadioButton *rbTermica, *rbA4, *rbTermicaD, *rbA4D, *rbTermicaO, *rbA4O;
    QCheckBox *cbxPermitirEmpresaSemRestricao, *cbxPermitirProdutoSemDadosFiscais, *cbxBloquearVendaEstoqueNegativo,
        *cbxPermitirEmpresaDuplicada, *cbxLiberarCasasValorUnitario;
    QRadioButton *rbPrioridadeProdutoCodigoBarras, *rbPrioridadeProdutoReferencia;
    QRadioButton *rbA, *rbB, *rbC, *rbD, *rbE, *rbF, *rbNenhum;
    QRadioButton *rb3Casas, *rb2Casas;
    QCheckBox *cbxNaoPreencherDataSaida, *cbxNaoPreencherFormaPagamento, *cbxEnviarEmailNFCe;
    QCheckBox* cbxPlanoFidelidade;
    QLineEdit* edtValorPorPonto;
    QPushButton* btnGravar;
    QLabel* lblOrigemIntegracaoBase;
    QProgressBar* ProgressBar1;
    QGroupBox *pnlGeral, *pnlAdministracao, *pnlFiscal;
    std::map<QString, QPushButton*> botoes; // by caption

protected:
    bool eventFilter(QObject* alvo, QEvent* e) override;

private:
    void carregar();
    void iniciarJob(bool estoque);
    void jobTerminou(bool estoque, int situacao);
    void finalizar(bool estoque);
    QPushButton* botao(QWidget* pai, const char* nome, const char* legenda);
    std::string edicao_;
    std::map<std::string, std::string> lidas_; // the page's keys as loaded
};

namespace msg {
inline constexpr const char* ConfiguracaoGravada = "Alerta#Gravação de Configuração concluída com sucesso! Para "
                                                   "atualizar deve-se sair do app e entrar novamente.";
inline constexpr const char* ErroRecalculoEstoque = "Alerta#Erro Recálculo de Estoque. <S1>.";
inline constexpr const char* RecalculoEstoqueConcluido = "Alerta#Recálculo de Estoque executado com Sucesso.";
inline constexpr const char* AtualizacaoTabelasConcluida = "Alerta#Atualização de Tabelas executada com Sucesso. <S1>";
inline constexpr const char* ConfirmaApagarHomologacao =
    "Confirma#Deseja realmente apagar as Notas Fiscais em Homologação?";
inline constexpr const char* HomologacaoApagada = "Alerta#Notas Fiscais em Homologação apagadas com sucesso!";
inline constexpr const char* ErroApagarNFHomologacao = "Alerta#Erro ao apagar Notas Fiscais em Homologação!";
} // namespace msg

} // namespace qv
