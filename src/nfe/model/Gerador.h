#pragma once

#include "nfe/model/Enumerados.h"
#include "nfe/model/GeradorValor.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qv::nfe {

struct TGeradorOpcoes {
    bool SomenteValidar = false; // check and alert only; wCampo writes nothing
    bool RetirarEspacos = true;  // collapse runs of blanks in text content
    bool RetirarAcentos = true;
    bool IdentarXML = false; // indent and end each line with CR LF
    int TamanhoIdentacao = 3;
    bool SuprimirDecimais = false;         // whole decimal values without fraction
    bool TagVaziaNoFormatoResumido = true; // <TAG/> rather than <TAG></TAG>
    std::string FormatoAlerta = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";
    char DecimalChar = '.';
    std::string QuebraLinha; // replaces line breaks inside content
    int NivelIdentacao = 0;  // internal: the current indentation level
};

// The engine under every fiscal XML writer: groups are opened and closed with
// wGrupo, leaves written with wCampo. Values are formatted by field type,
// sizes and presence are checked, and every breach becomes one alert line
// instead of a failure; the XML is produced in any case. Output depends only
// on the calls and the options: no clock, no locale, no shared state.
//
// The owner clears ListaDeAlertas, ArquivoFormatoXML and ArquivoFormatoTXT
// before a document, loads LayoutArquivoTXT (or leaves it empty: no TXT),
// issues the calls in document order and calls gtAjustarRegistros once.
class TGerador {
public:
    std::string ArquivoFormatoXML;
    std::string ArquivoFormatoTXT;
    std::vector<std::string> LayoutArquivoTXT; // one layout line per entry
    std::vector<std::string> ListaDeAlertas;
    std::string IDNivel; // layout ID of the current group, upper case
    TGeradorOpcoes Opcoes;
    std::string Prefixo; // namespace prefix put before every tag name
    // "|item|item|": groups whose text begins with an item stay out of the
    // TagNivel path, respectively are written one indentation level further out.
    std::string IgnorarTagNivel;
    std::string IgnorarTagIdentacao;

    // The path of open groups ("<ide>", "<det nItem=\"1\"><prod>") shown in alerts.
    const std::string& TagNivel() const { return tagNivel_; }

    // Opens TAG (a name, optionally followed by attributes) or, when TAG
    // begins with "/", closes it.
    void wGrupo(std::string_view TAG, std::string_view ID = "", bool Identar = true);
    // ocorrencias: 0 optional, 1 mandatory, negative skips the field.
    void wCampo(TfisTipoCampo Tipo, std::string_view ID, std::string_view TAG, int min, int max,
                int ocorrencias, const TGeradorValor& valor, std::string_view Descricao = "",
                bool ParseTextoXML = true, std::string_view Atributo = "");
    // A CNPJ (0 or more than 11 digits) or a CPF element, checked.
    void wCampoCNPJCPF(std::string_view ID1, std::string_view ID2, std::string_view CNPJCPF,
                       bool obrigatorio = true, bool PreencheZeros = true);
    // For Brazil (1058) a checked 14-digit CNPJ; abroad an empty mandatory element.
    void wCampoCNPJ(std::string_view ID, std::string_view CNPJ, int cPais, bool obrigatorio);
    void wCampoCPF(std::string_view ID, std::string_view CPF, int cPais, bool obrigatorio);
    // Adds one alert built from Opcoes.FormatoAlerta; nothing when Alerta is blank.
    void wAlerta(std::string_view ID, std::string_view TAG, std::string_view Descricao,
                 std::string_view Alerta);
    // Appends a ready-made fragment unchanged.
    void wTexto(std::string_view Texto);

    // TXT rendering steps; they do nothing while LayoutArquivoTXT is empty.
    void gtNivel(std::string_view ID);
    void gtCampo(std::string_view Tag, std::string_view ConteudoProcessado);
    void gtAjustarRegistros(std::string_view ID);

    // Saves the XML or the TXT text, ending with a line break; false when the
    // file cannot be written.
    bool SalvarArquivo(const std::filesystem::path& CaminhoArquivo,
                       TfisFormatoGravacao FormatoGravacao = TfisFormatoGravacao::fgXML) const;

    // A "|a|b|" list split into its items, with the text it was split from.
    struct ItensDaLista {
        std::string fonte;
        std::vector<std::string> itens;
    };

private:
    void acrescentarIdentacao();
    std::string tagNivel_;
    // Buffers kept for their capacity: the field being formatted, the group
    // tag being written, a closing mark.
    std::string campo_, grupo_, marca_;
    ItensDaLista ignorarNivel_, ignorarIdentacao_;
};

} // namespace qv::nfe
