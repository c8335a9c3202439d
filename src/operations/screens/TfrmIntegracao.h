#pragma once

#include "registrations/TfrmCadastro.h"

#include <memory>
#include <string>

class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qv {

class TDmIntegracao;
class TDmIntegracaoExterno;

// "Log Integração": the latest entries of one integration's log, modal.
class TfrmIntegracaoLog {
public:
    explicit TfrmIntegracaoLog(QWidget* dono);
    ~TfrmIntegracaoLog();
    // Reads the log and shows it; false when the read failed.
    bool Open(int vIdIntegracao, const QString& Titulo);

    QDialog* janela = nullptr;
    QLabel* lblLogIntegracaoTitulo = nullptr;
    QListWidget* lvwListagemLog = nullptr;
    QLabel* lblInformacaoAdicional = nullptr;

private:
    std::unique_ptr<TDmIntegracao> dm_;
};

// "Configuração Integração": the shop's integrations with the sales
// platforms, made from a template of the back end, with their settings
// typed in or picked from the values the integration service lists.
class TfrmIntegracao : public TfrmCadastro {
    Q_OBJECT
public:
    TfrmIntegracao(QWidget* owner, ModoCriacao modo);
    ~TfrmIntegracao() override;

    void ConfigurarModoEdicao(bool) override;
    bool ExcluirRegistro() override;

    void lblbtnBaseComandosOKClick();
    void lvwIntegracaoDadosItemClick();
    void edtDadosValorEdited();
    void lblbtnOpcaoClick();
    void lblrtgOpcaoOKClick();
    void lblbtnLogIntegracaoClick();

    QLineEdit* edtReferencia = nullptr;
    QLineEdit* edtNome = nullptr;
    QLineEdit* edtTipo = nullptr;
    QListWidget* lvwIntegracaoDados = nullptr;
    QLineEdit* edtDadosValor = nullptr;
    QPushButton* btnOpcao = nullptr;
    QFrame* rtgBase = nullptr;
    QListWidget* lvwBase = nullptr;
    QFrame* rtgOpcao = nullptr;
    QListWidget* lvwOpcao = nullptr;
    QPushButton* btnLogIntegracao = nullptr;

    TDmIntegracao& Dados() const;
    TfrmIntegracaoLog* frmIntegracaoLog() const { return log_.get(); }

protected:
    std::unique_ptr<TClassBase> NovoObjeto() const override;
    bool Incluir(TClassBase& objeto) override;
    bool Alterar(TClassBase& objeto) override;
    void Preparar(bool Inserir, bool Alterar, bool Visualizar) override;
    bool GravarItens(std::int64_t referencia) override;

private:
    void CarregarDados(const std::string& referencia);
    void PreencherDados();
    void EstadoEditor();
    void Comandos(bool habilitar);

    std::unique_ptr<TDmIntegracaoExterno> externo_;
    std::unique_ptr<TfrmIntegracaoLog> log_;
};

} // namespace qv
