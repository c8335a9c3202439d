#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "printing/report/PreparedReport.h"

namespace qv {
class Dataset;
class TDmRelatorio;
class TQvNFe;
namespace report {
class Report;
class ReportViewer;
} // namespace report

// Messages of the runner, byte for byte.
namespace msg {
inline constexpr const char* RelatorioSemRegistros = "Alerta#Não há registros a serem mostrados";
inline constexpr const char* RelatorioSemItens = "Alerta#Não existe(m) item(ns) para este registro";
inline constexpr const char* RelatorioNaoConfigurado = "Alerta#Nenhum arquivo configurado para o relatório escolhido";
inline constexpr const char* RelatorioSemXml = "Alerta#O XML desta nota não está guardado no servidor";
} // namespace msg

// Runs the built-in report templates over the runner's data module: the
// listings fetch their rows from the report service; the fiscal prints, the
// cash closing and the labels take the caller's datasets (kept alive by the
// caller until the call returns: previews are modal). One runner serves one
// print on the main thread.
class TRelatorio {
public:
    explicit TRelatorio(std::unique_ptr<TDmRelatorio> DM);
    ~TRelatorio();
    TRelatorio(const TRelatorio&) = delete;
    TRelatorio& operator=(const TRelatorio&) = delete;

    TDmRelatorio& DmRelatorio() { return *dm_; }

    // Where the built-in templates are read (default: the data folder's
    // "relatorios/internos"); the preview window (default: the program's);
    // the queue Imprimir prints to (default: the system's default queue).
    std::filesystem::path PastaModelos;
    report::ReportViewer* Visualizador = nullptr;
    std::string Impressora;

    // Loads report `Rel` with the server filter `Filtro` and assigns its
    // template; true when there is something to show.
    bool Carregar(const std::string& Rel, const std::string& Filtro);
    void Gerar(const std::string& Rel, const std::string& Filtro);
    void Imprimir(const std::string& Rel, const std::string& Filtro);

    void Espelho(const Dataset& DSNf, const Dataset& DSItem, const Dataset& DSPag, const Dataset& DSTransp,
                 const Dataset& DSVeic, bool GerarPDF, const std::string& ArquivoPDF);
    // The DANFE of a note not yet issued, from the record's own rows and
    // totals, stamped "PRÉVIA - SEM VALOR FISCAL"; always previewed.
    void PreviaDanfe(const Dataset& DSNf, const Dataset& DSItem, const Dataset& DSPag, const Dataset& DSTransp,
                     const Dataset& DSVeic);
    // The DANFE and the NFC-e receipt come from the note's XML as stored on
    // the server (what was authorised), through the NF-e component's own
    // templates; the item, payment and carrier rows are already in it.
    void Danfe(const Dataset& DSNf, const Dataset& DSItem, const Dataset& DSPag, const Dataset& DSTransp,
               const Dataset& DSVeic, bool GerarPDF, const std::string& ArquivoPDF);
    void DanfeNFCe(const Dataset& DSNf, const Dataset& DSItem, const Dataset& DSPag, const Dataset& DSTransp,
                   const Dataset& DSVeic, bool GerarPDF, const std::string& ArquivoPDF);
    // The correction letter's event sheet over the stored note: the event
    // row (`Protocolo`, `DataHoraProcessamento`, `SequenciaEvento`,
    // `DataCorrecao`) and its corrections (`Especificacao`, `Correcao`).
    void CartaCorrecao(const Dataset& DSNf, const Dataset& DSCartaCorrecao, const Dataset& DSCartaCorrecaoItem);
    void FechamentoCaixa(const Dataset& DSFechamento);
    // One label per row of `DSEtiqueta`, layout letter `Tipo` ("A" … "J").
    void Etiqueta_Produto(const std::string& Tipo, const Dataset& DSEtiqueta);

    bool BuscarFiltros(const std::string& Relatorio);
    Dataset& BuscarDadosCombobox(const std::string& Filtro);

    // The template an operation assigned last (null before the first).
    report::Report* frxReport() const { return frxReport_.get(); }
    // The pages of the assigned template with its datasets as bound now.
    report::PreparedReport Preparar();

private:
    void atribuir(const std::string& modelo);
    // True when the reply says there are no rows.
    bool buscar(const std::string& servico, const std::string& recurso, Dataset& tabela, const char* nomeDataset,
                bool comEsquema);
    // The caller's rows copied by field name into the shape the template
    // declares for `nomeDataset` (a field the caller lacks stays blank).
    void vincular(const char* nomeDataset, const Dataset& origem, int copia);
    void carregarMinhaEmpresa();
    // The note sheets over the record's rows: party, note, items,
    // installments, carrier, vehicle and own company.
    void vincularNota(const Dataset& DSNf, const Dataset& DSItem, const Dataset& DSPag, const Dataset& DSTransp,
                      const Dataset& DSVeic);
    void mostrar();
    void exportar(const std::string& arquivo);
    // The note of `DSNf` read back from its stored XML into `qv`; false
    // (after the message) when nothing usable is stored.
    bool carregarNotaGuardada(const Dataset& DSNf, TQvNFe& qv);

    std::unique_ptr<TDmRelatorio> dm_;
    std::unique_ptr<report::Report> frxReport_;
    std::string modelo_;
    std::vector<std::unique_ptr<Dataset>> copias_;
};

// What a reply without rows looks like: the text "Sem registro(s)!" (plain
// or a JSON string), no row, or one row whose first value reads so.
bool RespostaRelatorioVazia(std::string_view resposta);

// The cash flow's running sums, kept here so they go on across pages: per
// day `SomaDia` (credit - debit so far) and `SaldoBanco` (the starting
// balance plus it), per month `SomaMes`.
void SaldosFluxoCaixa(Dataset& dias, Dataset& meses, const Dataset& saldo);

} // namespace qv
