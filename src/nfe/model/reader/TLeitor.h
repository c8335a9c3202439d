#pragma once

#include "nfe/model/Enumerados.h"
#include "nfe/model/QvException.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Reads fiscal XML by text search: groups are cut out of the text by their
// start and end tags (remembering the last group cut at each nesting level),
// and typed fields and attributes are read from the current group. Tag names
// of fields match whatever their letter case; group tags and attributes match
// exactly. Missing tags never raise: they read as empty text, 0 or date 0.
namespace qv::nfe {

// A date, time or integer content that does not convert.
class EConversaoLeitor : public EQvException {
public:
    using EQvException::EQvException;
};

using TValorCampo = std::variant<std::string, std::int32_t, std::int64_t, double, DateTime>;

class TLeitor {
public:
    static constexpr int NivelMaximo = 10;

    TLeitor() = default;

    const std::string& Arquivo() const { return arquivo_; }
    void SetArquivo(std::string arquivo);
    // Valid until the next change of Arquivo or Grupo.
    std::string_view Grupo() const {
        return fonteGrupo_ < 0 ? std::string_view(grupo_) : fonteGrupo_ == 0 ? std::string_view(arquivo_)
                                                                              : textos_[fonteGrupo_];
    }
    void SetGrupo(std::string grupo);
    // Grupo becomes the whole Arquivo, without a copy.
    void SetGrupoArquivo();

    // Whole file as text: a UTF-8 or UTF-16 byte-order mark is honoured, other
    // text is taken as UTF-8 when valid, else as Latin-1. False when unreadable.
    bool CarregarArquivo(const std::string& caminho);
    bool CarregarArquivoTexto(std::string texto);

    // The group between the start and end tags at a level (1 to 10), searched
    // in the group last cut at the level above (level 1 searches Arquivo). An
    // empty end tag is the start tag; occurrence counts from 1. Also sets
    // Grupo. Not found: empty, and the level keeps its previous group.
    std::string rExtrai(int nivel, std::string_view tagInicio, std::string_view tagFim = {},
                        int ocorrencia = 1);
    // rExtrai telling only whether the group was found (it is then in Grupo).
    bool Extrair(int nivel, std::string_view tagInicio, std::string_view tagFim = {}, int ocorrencia = 1);

    // The typed value of the first occurrence of the tag in Grupo, also inside
    // nested groups. With a stop tag, a field that only occurs after the stop
    // tag reads empty. Raises for the unsupported types and for dates and
    // times out of range.
    TValorCampo rCampo(TfisTipoCampo tipo, std::string_view tag, std::string_view tagParada = {}) const;
    std::string rCampoTexto(std::string_view tag, std::string_view tagParada = {}) const; // tcStr
    std::string rCampoEsp(std::string_view tag, std::string_view tagParada = {}) const;   // tcEsp
    std::int32_t rCampoInteiro(std::string_view tag, std::string_view tagParada = {}) const;
    double rCampoDecimal(std::string_view tag, std::string_view tagParada = {}) const;
    // A decimal to four places, ties to even, taken from the text exactly.
    Currency rCampoValor(std::string_view tag, std::string_view tagParada = {}) const;
    // tcDat, tcDatHor, tcHor and the other date and time types.
    DateTime rCampoData(TfisTipoCampo tipo, std::string_view tag, std::string_view tagParada = {}) const;
    // The raw content, trimmed; empty when the tag is absent.
    std::string Conteudo(std::string_view tag, std::string_view tagParada = {}) const;

    // CNPJ, or CPF when that is blank.
    std::string rCampoCNPJCPF(std::string_view tagParada = {}) const;

    // The attribute's value, decoded; empty when absent. When the tag occurs in
    // Grupo, attributes before it are skipped.
    std::string rAtributo(std::string_view atributo, std::string_view tag = {}) const;

    // Where the pattern first occurs from de on; npos when it does not. Made
    // for tag patterns, which start with the everywhere-present "<".
    static std::size_t Procurar(std::string_view texto, std::string_view padrao, std::size_t de = 0);

    // 1-based position (in characters) of the last occurrence; 0 when none.
    static std::size_t PosLast(std::string_view subTexto, std::string_view texto);

    void GroupStore();
    void GroupRestore(bool removerUltimo = true);

    // Conversions of a field's content (as rCampo does after finding it).
    static TValorCampo Converter(TfisTipoCampo tipo, std::string_view tag, std::string_view conteudo);
    // Both "." and "," are decimal separators; while more than one is left the
    // first is dropped. False for text that is no number.
    static bool LerNumero(std::string_view texto, double& valor);
    static bool LerValor(std::string_view texto, Currency& valor);

private:
    std::string_view textoNivel(int nivel) const;
    // The trimmed content of the field in Grupo, as a view into it.
    std::string_view conteudo(std::string_view tag, std::string_view tagParada) const;
    void grupoMudou() { filtroValido_ = false; }

    std::string arquivo_;
    // Grupo's text is its own (grupo_, fonteGrupo_ -1), the whole Arquivo (0)
    // or the group last cut at a level (1 to 10). A level's text is a range
    // of Arquivo while it is cut from the current one, else its own copy in
    // niveis_: a group is copied only when Arquivo changes under it.
    std::string grupo_;
    int fonteGrupo_ = -1;
    std::array<std::string, NivelMaximo + 1> niveis_{};
    std::array<std::string_view, NivelMaximo + 1> textos_{};
    std::vector<std::string> pilha_;
    // Which closing tags "</x>" the group may hold (a hash filter of their
    // names, letter case ignored): a field whose closing tag is surely absent
    // reads empty without searching.
    mutable std::array<std::uint64_t, 64> fechamentos_{};
    mutable bool filtroValido_ = false;
    bool podeTerFechamento(std::string_view nomeMaiusculo) const;
    // The same filter over the whole Arquivo, which holds every closing tag
    // of any group cut from it: built once per Arquivo, it serves them all.
    mutable std::array<std::uint64_t, 64> fechamentosArquivo_{};
    mutable std::uint64_t filtroArquivo_ = 0; // geracoes_[0] + 1 when built
    // Whether each level's group was cut (through the levels above) from the
    // current Arquivo: its origin is then geracoes_[0] + 1.
    std::array<std::uint64_t, NivelMaximo + 1> origemNivel_{};
    std::array<std::size_t, NivelMaximo + 1> deslocamentoNivel_{}; // where it starts in Arquivo

    // A small Arquivo (an item's text, say) is indexed on the first field read
    // from it: for each tag name, letter case ignored, where "<name>" and
    // "</name>" occur, ascending. A group cut from it is a range of it, so a
    // field is then looked up instead of searched for.
    static constexpr std::size_t TamanhoIndexado = 16 * 1024;
    struct Nome {
        std::uint32_t nome = 0, tamanho = 0; // an occurrence of the name; tamanho 0: free slot
        std::uint32_t aberturas = 0, fechamentos = 0; // counts, then starts in posicoes_
        std::uint32_t hash = 0;
    };
    struct Ocorrencia {
        std::uint32_t nome; // slot in nomes_
        std::uint32_t posicao;
        bool fecha;
    };
    mutable std::vector<Nome> nomes_;
    mutable std::array<std::uint64_t, 64> presentes_{}; // the names in nomes_, by hashNome
    mutable std::vector<Ocorrencia> ocorrencias_;
    mutable std::vector<std::uint32_t> posicoes_, proximas_;
    mutable std::uint64_t geracaoIndice_ = 0; // geracoes_[0] + 1 when built
    mutable bool fechamentoComPrefixo_ = false; // some closing tag is "</x:...>"
    // Grupo as a range of a small Arquivo, when it is one.
    bool grupoIndexavel(std::size_t& inicio) const;
    void indexarArquivo() const {
        if (geracaoIndice_ != geracoes_[0] + 1)
            construirIndice();
    }
    void construirIndice() const;
    const Nome* procurarNome(std::string_view nome) const;
    // The first position in [de, ate) of "<name>" (or "</name>"), npos when none.
    std::size_t primeira(const Nome& n, bool fecha, std::size_t de, std::size_t ate) const;
    std::string_view conteudoIndexado(std::string_view grupo, std::size_t inicio, std::string_view tag,
                                      std::string_view tagParada) const;
    // Patterns being searched, kept for their capacity.
    std::string fechamento_, abertura_;

    // Where the last extraction of a repeated group stopped, so that reading
    // occurrence n+1 right after n does not walk the n earlier ones again.
    // One per level: the group of a list and the list inside it do not share.
    struct Cursor {
        std::string tagInicio, tagFim;
        int ocorrencia = 0;
        std::size_t deslocamento = 0;
        std::uint64_t geracao = 0;
    };
    std::array<Cursor, NivelMaximo + 1> cursores_{};
    std::array<std::uint64_t, NivelMaximo + 1> geracoes_{};
    std::uint64_t proximaGeracao_ = 1;
};

} // namespace qv::nfe
