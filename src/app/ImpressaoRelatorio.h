#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <string>

#include "data/base/EsperaProcesso.h"
#include "data/modules/DmRelatorios.h"

class QPushButton;
class QWidget;

namespace qv {

class TEsperaProcesso;

// A built-in printout of one row made by the back end: the report chosen by
// name (the company's own definition when it has one), a server process
// opened, the job sent with the row's condition, the process polled until the
// file is there (never past the wait's limit), then the file fetched and
// opened. While it runs the busy overlay covers the screen, the print button
// is disabled and the list is locked; every end takes all three back.
class ImpressaoRelatorio : public QObject {
    Q_OBJECT
public:
    // `habilitarLista` locks and frees the screen's list and command rows.
    ImpressaoRelatorio(QWidget* tela, QPushButton* botao, std::function<void(bool)> habilitarLista);
    ~ImpressaoRelatorio() override;

    // Starts the print of `tabela` under `filtro` ("R.Referencia = 12");
    // false when it ended at once (the alert is shown).
    bool Imprimir(const RelatorioPadrao& relatorio, const std::string& tabela, const std::string& filtro,
                  const QString& aviso);
    bool Imprimindo() const;
    TEsperaProcesso& Espera() { return *espera_; }
    // What the print opens (the downloaded file); the default opens it with the desktop.
    std::function<void(const std::string& arquivo)> AbrirArquivo;
    // Every end of a wait, before the file is opened or the failure said.
    std::function<void()> AoParar;

private:
    void fim();
    void terminou(EsperaProcesso::Situacao s);

    QWidget* tela_;
    QPushButton* botao_;
    std::function<void(bool)> habilitarLista_;
    std::unique_ptr<TDmGerarRelatorio> DmGerarRelatorio;
    TEsperaProcesso* espera_ = nullptr;
    std::int32_t RefRelatorio = 0;
    std::int32_t RefProcessoRelatorio = 0;
    std::string FVersao;
};

} // namespace qv
