#pragma once

#include "platform/DateTime.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace qv {

class TDmRegistroFiscal;

// The files the accountant gets: the stored XML of issued and cancelled
// notes, their authorised correction letters and the voidings of a period,
// written as UTF-8 with a byte order mark and CR LF line ends (XML readers
// take CR LF as LF, so the signatures still verify).
std::string TextoBomCrlf(const std::string& xml);
// Writes `xml` so; false when the text is empty (nothing is written) or the
// file cannot be written.
bool GravarXmlExportado(const std::filesystem::path& arquivo, const std::string& xml);
// The digits among the 20 characters after the first "<nProt>": the name of
// a voiding's file.
std::string ProtocoloInutilizacao(const std::string& xml);
// "<key>_110110-procEventoNFe.xml" beside a chosen note file: its name
// without its last four characters.
std::string NomeArquivoCCe(const std::string& arquivoNota);

struct ResultadoExportacao {
    int arquivos = 0;   // files written
    int semXml = 0;     // notes whose XML the server does not hold
    int pdfsFalhos = 0; // DANFE PDFs that could not be written
};

// One NF header of the NF-e list, as the export reads it.
struct NotaExportada {
    std::int32_t referencia = 0, registroRef = 0;
    std::string status, chave;
};

// Writes into `pasta` (which must exist) the note's XML ("<key>.xml" or,
// cancelled, "<key>-Canc.xml"; `arquivo`, when given, instead), its
// authorised correction letters and, with `danfe`, its DANFE PDF. A note
// that is neither "Emitida" nor "Cancelada", or whose key is not 44 digits,
// writes nothing.
void ExportarNota(TDmRegistroFiscal& fiscal, const NotaExportada& nota, const std::filesystem::path& pasta,
                  bool danfe, ResultadoExportacao& r, const std::filesystem::path& arquivo = {});

// Every note of the period (model "55", "65" or empty for all) and the
// voidings of the period; `progresso` (done, total) before each note.
ResultadoExportacao ExportarPeriodo(TDmRegistroFiscal& fiscal, const std::filesystem::path& pasta, bool danfe,
                                    DateTime inicio, DateTime fim, const std::string& modelo,
                                    const std::function<void(int, int)>& progresso = {});

} // namespace qv
