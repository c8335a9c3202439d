#pragma once

#include "app/TPermissoes.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace qv {

// Every modal interaction and outside probe a screen needs, behind one
// injectable object, so that screens run headless in tests. Messages and
// questions go through the platform's MessageService.
class ServicosTela {
public:
    virtual ~ServicosTela() = default;

    // The rights of screen `nomeTabela` for user `refUsuario`. A screen without
    // a permission row allows everything.
    virtual TPermissoes BuscarPermissao(const QString& nomeTabela, const QString& refUsuario);
    // A file to open; empty when the user gave up.
    virtual QString EscolherArquivo(QWidget* pai, const QString& titulo, const QString& filtro);
    // An existing folder; empty when the user gave up.
    virtual QString EscolherPasta(QWidget* pai, const QString& titulo, const QString& inicial);
    // Where to save a file, starting from `sugestao`; empty when the user gave up.
    virtual QString SalvarArquivo(QWidget* pai, const QString& titulo, const QString& sugestao,
                                  const QString& filtro);
    // A line of text; nothing when the user gave up.
    virtual std::optional<QString> PedirTexto(QWidget* pai, const QString& titulo, const QString& rotulo,
                                              const QString& inicial);
    // Runs `janela` modally and returns when it closes.
    virtual void ExecutarModal(QWidget* janela);
    // The application's main window, that screens fit themselves into; may be none.
    virtual QWidget* JanelaPrincipal() const;
};

// Test double: answers from fields, records what was asked.
class ServicosTelaRoteiro : public ServicosTela {
public:
    std::function<TPermissoes(const QString&, const QString&)> permissoes;
    QStringList arquivos;                 // answered in order; empty -> gave up
    QList<std::optional<QString>> textos; // answered in order
    QWidget* janelaPrincipal = nullptr;
    QStringList perguntasPermissao; // "<nome>/<usuario>"
    QList<QWidget*> modais;         // windows run modally
    std::function<void(QWidget*)> aoExecutarModal;

    TPermissoes BuscarPermissao(const QString& nomeTabela, const QString& refUsuario) override;
    QString EscolherArquivo(QWidget*, const QString&, const QString&) override;
    QString EscolherPasta(QWidget*, const QString&, const QString&) override; // from `arquivos`
    QString SalvarArquivo(QWidget*, const QString&, const QString&, const QString&) override; // from `arquivos`
    std::optional<QString> PedirTexto(QWidget*, const QString&, const QString&, const QString&) override;
    void ExecutarModal(QWidget* janela) override;
    QWidget* JanelaPrincipal() const override { return janelaPrincipal; }
};

ServicosTela& servicosTela();
void setServicosTela(std::shared_ptr<ServicosTela> servicos);

} // namespace qv
