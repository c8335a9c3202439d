#pragma once

#include "registrations/TfrmCadastro.h"

#include <memory>

class QListWidget;
class QProgressBar;
class QPushButton;
class QWidget;

namespace qv {

class TDmIntegracao;
class TDmIntegracaoExterno;
class TEsperaProcesso;

// "Sincronização Integração": which products each marketplace integration
// offers, and sending them to the platform; both are server jobs followed
// with a progress bar, with a time limit.
class TfrmSincronizacaoIntegracao : public TfrmCadastro {
    Q_OBJECT
public:
    TfrmSincronizacaoIntegracao(QWidget* owner, ModoCriacao modo);
    ~TfrmSincronizacaoIntegracao() override;

    void FormCreate() override;
    void ConfigurarModoEdicao(bool) override;
    bool GravarInclusao() override { return false; }
    bool GravarAlteracao() override;
    bool ExcluirRegistro() override { return false; }
    void MarcarTodos(bool marcar);
    void lblbtnSincronizacaoIntegracaoClick();

    QListWidget* lvwListagemSincronizacaoIntegracao = nullptr;
    QWidget* rtgProcesso = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* btnSincronizar = nullptr;
    int RefProcessoIntegracao = 0;
    TEsperaProcesso* TimerEsperaProcesso = nullptr;
    TDmIntegracao& Dados() const;

protected:
    std::unique_ptr<TClassBase> NovoObjeto() const override;
    void Preparar(bool Inserir, bool Alterar, bool Visualizar) override;

private:
    bool IniciarProcesso(const QString& texto);
    void Encerrar();
    std::unique_ptr<TDmIntegracaoExterno> externo_;
};

} // namespace qv
