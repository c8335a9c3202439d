#include "exchange/CargaBalanca.h"

#include "data/common/FuncoesAdicionais.h"
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "platform/Text.h"
#include "platform/UserFolder.h"
#include "platform/dataset/Dataset.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <stdexcept>

namespace qv {
namespace fs = std::filesystem;

const std::vector<std::string>& NomesModelosCargaBal() {
    static const std::vector<std::string> nomes = {
        "Filizola",   "Toledo",     "Urano",      "UranoS", "ToledoMGV5",     "ToledoMGV6",
        "ToledoMGV7", "UranoURF32", "Ramuza",     "ToledoMGV5Ver1", "TriunfoRdc429",
    };
    return nomes;
}

bool ModeloCargaBalSuportado(TQvCargaBalModelo m) { return m == TQvCargaBalModelo::modToledoMGV7; }

namespace {

// Scale files count bytes: plain upper-case ASCII keeps every field at its
// width whatever the product text holds.
std::string textoBalanca(std::string_view s, std::size_t largura) {
    std::string t = text::asciiUpper(TFuncoesAdicionais{}.AjusteLinhaSemAcentos(s));
    for (char& c : t)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e || c == '|')
            c = ' ';
    return text::padRight(t.substr(0, std::min(t.size(), largura)), largura);
}

std::string numero(std::int64_t v, std::size_t largura) {
    return text::padLeft(std::to_string(std::max<std::int64_t>(v, 0)), largura, '0');
}

std::string zeros(std::size_t n) { return std::string(n, '0'); }

constexpr std::int64_t kMaiorCodigoMGV = 999999;
constexpr std::int64_t kMaiorPrecoMGV = 999999; // in cents
constexpr int kMaiorValidadeMGV = 990;

// The published record has the widths below; the fields this system does not
// keep (pictures, nutrition, supplier, tare, sound, fractioner, extra fields,
// conservation, glazing, media, promotion) go as zeros, which the layout
// reads as "no association", and the variable lists as empty "||".
std::string linhaMGV7(const TQvCargaBalItem& item) {
    const std::int64_t centavos = item.ValorVenda.roundHalfAwayFromZero(2).raw() / 100;
    const std::string descricao = TFuncoesAdicionais{}.AjusteLinhaSemAcentos(item.Descricao);
    std::string l;
    l += numero(item.Setor.Codigo, 2);                                     // DD departamento
    l += item.Tipo == TQvCargaBalTipoVenda::tpvUnidade ? "1" : "0";        // T tipo
    l += numero(item.Codigo, 6);                                           // CCCCCC código
    l += numero(centavos, 6);                                              // PPPPPP preço
    l += numero(std::clamp(item.Validade, 0, kMaiorValidadeMGV), 3);       // VVV validade
    l += textoBalanca(descricao, 25);                                      // D1
    l += textoBalanca(descricao.size() > 25 ? descricao.substr(25) : "", 25); // D2
    l += zeros(6);                                                         // RRRRRR informação extra
    l += zeros(4);                                                         // FFFF
    l += zeros(6);                                                         // IIIIII
    l += "0";                                                              // DV
    l += "0";                                                              // DE
    l += zeros(4);                                                         // CF
    l += zeros(12);                                                        // L
    l += zeros(11);                                                        // G
    l += "0";                                                              // Z
    l += zeros(4);                                                         // CS (descontinuado)
    l += zeros(4);                                                         // CT
    l += zeros(4);                                                         // FR
    l += zeros(4);                                                         // CE1
    l += zeros(4);                                                         // CE2
    l += zeros(4);                                                         // CON
    l += zeros(12);                                                        // EAN
    l += zeros(6);                                                         // GL
    l += "||";                                                             // |DA|
    l += std::string(35, ' ');                                             // D3
    l += std::string(35, ' ');                                             // D4
    l += zeros(6);                                                         // CE3
    l += zeros(6);                                                         // CE4
    l += zeros(6);                                                         // MIDIA
    l += zeros(6);                                                         // PPPPPP promocional
    l += "0";                                                              // SF
    l += "||";                                                             // |FFFFFFFF|
    l += "0";                                                              // ST
    l += "||";                                                             // |BNA|
    l += zeros(12);                                                        // G1
    l += zeros(4);                                                         // PG
    l += zeros(6);                                                         // PPPPPP
    return l;
}

std::string nomeProduto(const TQvCargaBalItem& i) {
    return "\"" + text::trim(i.Descricao) + "\"";
}

void conferirCodigos(const std::vector<TQvCargaBalItem>& itens, std::int64_t maior, int digitos) {
    std::map<std::int64_t, const TQvCargaBalItem*> vistos;
    for (const auto& i : itens) {
        if (i.Codigo <= 0)
            throw std::runtime_error("O produto " + nomeProduto(i) +
                                     " não tem código numérico para a balança. Nenhum arquivo foi gerado.");
        if (i.Codigo > maior)
            throw std::runtime_error("O código " + std::to_string(i.Codigo) + " do produto " + nomeProduto(i) +
                                     " não cabe nos " + std::to_string(digitos) +
                                     " dígitos da balança. Nenhum arquivo foi gerado.");
        auto [it, novo] = vistos.emplace(i.Codigo, &i);
        if (!novo)
            throw std::runtime_error("Os produtos " + nomeProduto(*it->second) + " e " + nomeProduto(i) +
                                     " têm o mesmo código " + std::to_string(i.Codigo) +
                                     " na balança. Nenhum arquivo foi gerado.");
        if (i.ValorVenda.roundHalfAwayFromZero(2).raw() / 100 > kMaiorPrecoMGV)
            throw std::runtime_error("O preço do produto " + nomeProduto(i) +
                                     " passa do maior valor que a balança aceita. Nenhum arquivo foi gerado.");
    }
}

} // namespace

std::string LinhaItensMGV7(const TQvCargaBalItem& item) { return linhaMGV7(item); }

std::vector<fs::path> TQvCargaBal::GerarArquivos(const fs::path& pasta) const {
    const auto indice = static_cast<std::size_t>(Modelo);
    const std::string nome = indice < NomesModelosCargaBal().size() ? NomesModelosCargaBal()[indice] : "?";
    if (!ModeloCargaBalSuportado(Modelo))
        throw std::runtime_error("A balança " + nome +
                                 " ainda não recebe arquivos deste sistema: o leiaute do fabricante não pôde ser "
                                 "confirmado. Escolha Toledo MGV7 (ToledoMGV7).");
    std::error_code ec;
    if (!fs::is_directory(pasta, ec))
        throw std::runtime_error("O diretório " + pasta.string() + " não existe.");
    conferirCodigos(Produtos, kMaiorCodigoMGV, 6);
    std::string conteudo;
    for (const auto& p : Produtos)
        conteudo += linhaMGV7(p) + "\r\n";
    const fs::path arquivo = pasta / "Itensmgv.txt";
    try {
        writeFileAtomically(arquivo, conteudo);
    } catch (const std::exception& e) {
        throw std::runtime_error("Não foi possível gravar " + arquivo.string() + ": " + e.what());
    }
    return {arquivo};
}

// ---- the export dialog's rules ----

fs::path CaminhoExpBal() {
    const fs::path pasta = userFolder();
    std::error_code ec;
    fs::create_directories(pasta, ec);
    return pasta / "ExpBal.ini";
}

void GravarExpBal(const OpcoesExpBal& o) {
    const fs::path caminho = CaminhoExpBal();
    IniFile ini = IniFile::load(caminho);
    ini.writeString("CONFIG", "TIPO BALANCA", o.TipoBalanca);
    ini.writeString("CONFIG", "UNIDADE", o.Unidade);
    ini.writeString("CONFIG", "TIPO VENDA", o.TipoVenda);
    ini.writeString("CONFIG", "DEPARTAMENTO", o.Departamento);
    ini.writeString("CONFIG", "CAMPO CODIGO", o.CampoCodigo);
    ini.writeString("CONFIG", "ARQUIVO", o.Arquivo);
    ini.save(caminho);
}

OpcoesExpBal LerExpBal() {
    OpcoesExpBal o;
    try {
        const IniFile ini = IniFile::load(CaminhoExpBal());
        o.TipoBalanca = ini.readString("CONFIG", "TIPO BALANCA");
        o.Unidade = ini.readString("CONFIG", "UNIDADE");
        o.TipoVenda = ini.readString("CONFIG", "TIPO VENDA");
        o.Departamento = ini.readString("CONFIG", "DEPARTAMENTO");
        o.CampoCodigo = ini.readString("CONFIG", "CAMPO CODIGO");
        o.Arquivo = ini.readString("CONFIG", "ARQUIVO");
    } catch (const std::exception&) {
        // An unreadable file leaves the dialog at its defaults.
    }
    return o;
}

std::string FiltroProdutosBalanca(const std::string& unidade, const std::string& departamento) {
    const auto escapar = [](const std::string& v) {
        return text::replaceAll(text::replaceAll(text::trim(v), "/", "!@"), "&", "!~");
    };
    std::string filtro;
    if (!text::trim(unidade).empty())
        filtro += "&unidade=" + escapar(unidade);
    if (!text::trim(departamento).empty())
        filtro += "&departamento=" + escapar(departamento);
    return filtro;
}

namespace {

// The code field as a whole number; anything else (or one past 64 bits) is 0.
std::int64_t codigoNumerico(const std::string& s) {
    const std::string t = text::trim(s);
    std::int64_t v = 0;
    const auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), v);
    return erro == std::errc() && fim == t.data() + t.size() ? v : 0;
}

std::string campo(Dataset& d, std::string_view nome) {
    auto f = d.findField(nome);
    return f && !f->isNull() ? f->asString() : std::string();
}

} // namespace

void MontarItensBalanca(Dataset& produtos, int tipoVenda, bool codigoDeBarras, TQvCargaBal& carga) {
    carga.Produtos.clear();
    for (produtos.first(); !produtos.eof(); produtos.next()) {
        TQvCargaBalItem& i = carga.New();
        if (tipoVenda == 2)
            i.ModeloEtiqueta = text::upper(text::trim(campo(produtos, "unidade"))) == "UN" ? 1 : 0;
        else
            i.ModeloEtiqueta = tipoVenda;
        i.Tipo = i.ModeloEtiqueta != 0 ? TQvCargaBalTipoVenda::tpvUnidade : TQvCargaBalTipoVenda::tpvPeso;
        i.Codigo = codigoNumerico(campo(produtos, codigoDeBarras ? "CodigoBarras" : "Referencia"));
        i.Descricao = campo(produtos, "Descricao");
        if (auto v = produtos.findField("Venda"); v && !v->isNull())
            i.ValorVenda = v->asCurrency();
        i.Validade = static_cast<int>(codigoNumerico(campo(produtos, "DiasValidade")));
        const std::string composicao = campo(produtos, "Composicao");
        if (!text::trim(composicao).empty()) {
            i.InformacaoExtra.Codigo = 1;
            i.InformacaoExtra.Observacao.clear();
            i.InformacaoExtra.Receita = composicao;
        }
        i.Setor.Codigo = 1;
        i.Setor.Descricao = "GERAL";
    }
}

fs::path PastaDestinoBalanca(const std::string& texto) {
    const fs::path p(text::trim(texto));
    std::error_code ec;
    if (fs::is_directory(p, ec))
        return p;
    return p.parent_path();
}

} // namespace qv
