#include "nfe/model/Gerador.h"

#include "nfe/model/Auxiliar.h"
#include "nfe/model/GeradorFormato.h"
#include "platform/AtomicFile.h"
#include "platform/Text.h"

namespace qv::nfe {
namespace {

// Items of a "|a|b|" list.
bool comecaComItem(std::string_view texto, std::string_view lista) {
    for (const auto& item : text::split(lista, "|"))
        if (!item.empty() && text::startsWith(texto, item))
            return true;
    return false;
}

constexpr std::string_view MsgNenhumValor = "Nenhum valor informado";
constexpr std::string_view MsgMenor = "Tamanho menor que o mínimo permitido";
constexpr std::string_view MsgMaior = "Tamanho maior que o máximo permitido";
constexpr std::string_view MsgInvalido = "Conteúdo inválido";

} // namespace

std::string TGerador::identacao() const {
    const int n = Opcoes.TamanhoIdentacao * Opcoes.NivelIdentacao;
    return n > 0 ? std::string(static_cast<std::size_t>(n), ' ') : std::string();
}

void TGerador::wAlerta(std::string_view ID, std::string_view TAG, std::string_view Descricao,
                       std::string_view Alerta) {
    if (text::trim(Alerta).empty())
        return;
    std::string s = Opcoes.FormatoAlerta;
    s = text::replaceAll(s, "%TAGNIVEL%", tagNivel_);
    s = text::replaceAll(s, "%TAG%", TAG);
    s = text::replaceAll(s, "%ID%", ID);
    s = text::replaceAll(s, "%MSG%", Alerta);
    s = text::replaceAll(s, "%DESCRICAO%", text::trim(Descricao));
    ListaDeAlertas.push_back(std::move(s));
}

void TGerador::wTexto(std::string_view Texto) {
    ArquivoFormatoXML += Texto;
}

void TGerador::wGrupo(std::string_view TAG, std::string_view ID, bool Identar) {
    const bool fechando = text::startsWith(TAG, "/");
    const std::string nome = Prefixo + std::string(fechando ? TAG.substr(1) : TAG);
    const std::string texto = fechando ? "/" + nome : nome;

    gtNivel(ID);

    // An attribute (nItem of det, for instance) can fill a TXT field.
    if (texto.find("=\"") != std::string::npos || texto.find("= \"") != std::string::npos) {
        const auto branco = texto.find(' ');
        const auto igual = texto.find('=');
        const auto aspas1 = texto.find('"');
        const auto aspas2 = texto.find('"', aspas1 + 1);
        if (branco != std::string::npos && branco < igual && aspas2 != std::string::npos)
            gtCampo(text::trim(texto.substr(branco + 1, igual - branco - 1)),
                    texto.substr(aspas1 + 1, aspas2 - aspas1 - 1));
    }

    if (!comecaComItem(texto, IgnorarTagNivel)) {
        if (!fechando) {
            tagNivel_ += "<" + texto + ">";
        } else if (text::startsWith(nome, "det")) {
            const auto p = tagNivel_.find("<det");
            if (p != std::string::npos)
                tagNivel_.erase(p);
        } else {
            const std::string marca = "<" + nome + ">";
            const auto p = tagNivel_.find(marca);
            if (p != std::string::npos)
                tagNivel_.erase(p, marca.size());
        }
    }

    // The level never goes below 0, so unbalanced calls cannot drift the output.
    auto descer = [this] {
        if (Opcoes.NivelIdentacao > 0)
            --Opcoes.NivelIdentacao;
    };
    if (Identar && fechando)
        descer();
    if (comecaComItem(texto, IgnorarTagIdentacao))
        descer();

    if (Opcoes.IdentarXML)
        ArquivoFormatoXML += identacao() + "<" + texto + ">\r\n";
    else
        ArquivoFormatoXML += "<" + texto + ">";

    if (Identar && !fechando)
        ++Opcoes.NivelIdentacao;
}

void TGerador::wCampo(TfisTipoCampo Tipo, std::string_view ID_, std::string_view TAG_, int min, int max,
                      int ocorrencias, const TGeradorValor& valor, std::string_view Descricao,
                      bool ParseTextoXML, std::string_view Atributo_) {
    if (ocorrencias < 0)
        return;
    const std::string ID = text::trim(ID_);
    const std::string TAG = Prefixo + text::trim(TAG_);
    std::string atributo = text::trim(Atributo_);
    if (!atributo.empty())
        atributo = " " + atributo;

    const auto f = detail::FormatarCampo(Tipo, valor, min, max, ocorrencias, Opcoes);
    if (f.invalido)
        wAlerta(ID, TAG, Descricao, MsgInvalido);

    const auto tamanho = static_cast<int>(text::length(f.conteudo));
    std::string alerta;
    if (ocorrencias == 1 && f.vazio && min > 0)
        alerta = MsgNenhumValor;
    else if (!f.conteudo.empty() && tamanho < min)
        alerta = MsgMenor;
    if (tamanho > max)
        alerta = MsgMaior;
    const std::string bruto = valor.texto();
    if (!alerta.empty() && alerta != MsgNenhumValor && !bruto.empty())
        alerta += " [" + bruto + "]";
    wAlerta(ID, TAG, Descricao, alerta);

    if (Opcoes.SomenteValidar)
        return;

    gtCampo(TAG, f.vazio ? std::string() : f.conteudo);

    const std::string fim = Opcoes.IdentarXML ? "\r\n" : "";
    const std::string inicio = Opcoes.IdentarXML ? identacao() : "";
    if (ocorrencias == 1 && f.vazio) {
        if (Opcoes.TagVaziaNoFormatoResumido)
            ArquivoFormatoXML += inicio + "<" + TAG + atributo + "/>" + fim;
        else
            ArquivoFormatoXML += inicio + "<" + TAG + atributo + "></" + TAG + ">" + fim;
    } else if (ocorrencias == 1 || !f.vazio) {
        const std::string conteudo = ParseTextoXML
                                         ? PrepararTextoXML(Opcoes.RetirarEspacos, f.conteudo,
                                                            Opcoes.RetirarAcentos, Opcoes.QuebraLinha, true)
                                         : f.conteudo;
        ArquivoFormatoXML += inicio + "<" + TAG + atributo + ">" + conteudo + "</" + TAG + ">" + fim;
    }
}

void TGerador::wCampoCNPJCPF(std::string_view ID1, std::string_view ID2, std::string_view CNPJCPF,
                             bool obrigatorio, bool PreencheZeros) {
    std::string d = text::digitsOnly(text::trim(CNPJCPF));
    auto n = d.size();
    const int ocorrencias = obrigatorio ? 1 : 0;
    if (n == 0 || n > 11) {
        if (PreencheZeros && (obrigatorio || n > 0) && n != 14) {
            d = text::padLeft(d, 14, '0');
            n = 14;
        }
        wCampo(TfisTipoCampo::tcStr, ID1, "CNPJ", 0, 14, ocorrencias, d);
        if (n > 0 && !CNPJValido(d))
            wAlerta(ID1, "CNPJ", "CNPJ", MsgInvalido);
    } else {
        if (PreencheZeros && n != 11) {
            d = text::padLeft(d, 11, '0');
            n = 11;
        }
        wCampo(TfisTipoCampo::tcStr, ID2, "CPF", 0, 11, ocorrencias, d);
        if (!CPFValido(d))
            wAlerta(ID2, "CPF", "CPF", MsgInvalido);
    }
    if (n != 0 && n != 11 && n != 14)
        wAlerta(std::string(ID1) + "-" + std::string(ID2), "CNPJ-CPF", "CNPJ/CPF", MsgInvalido);
}

void TGerador::wCampoCNPJ(std::string_view ID, std::string_view CNPJ, int cPais, bool obrigatorio) {
    if (cPais != 1058) {
        wCampo(TfisTipoCampo::tcStr, ID, "CNPJ", 0, 0, 1, "");
        return;
    }
    wCampo(TfisTipoCampo::tcEsp, ID, "CNPJ", 14, 14, obrigatorio ? 1 : 0, CNPJ, "CNPJ(MF)");
    if (!text::trim(CNPJ).empty() && !CNPJValido(CNPJ))
        wAlerta(ID, "CNPJ", "CNPJ(MF)", MsgInvalido);
}

void TGerador::wCampoCPF(std::string_view ID, std::string_view CPF, int cPais, bool obrigatorio) {
    if (cPais != 1058) {
        wCampo(TfisTipoCampo::tcStr, ID, "CPF", 0, 0, 1, "");
        return;
    }
    wCampo(TfisTipoCampo::tcEsp, ID, "CPF", 11, 11, obrigatorio ? 1 : 0, CPF, "CPF");
    if (!text::trim(CPF).empty() && !CPFValido(CPF))
        wAlerta(ID, "CPF", "CPF", MsgInvalido);
}

bool TGerador::SalvarArquivo(const std::filesystem::path& CaminhoArquivo,
                             TfisFormatoGravacao FormatoGravacao) const {
    std::string conteudo =
        FormatoGravacao == TfisFormatoGravacao::fgTXT ? ArquivoFormatoTXT : ArquivoFormatoXML;
    if (!text::endsWith(conteudo, "\n"))
        conteudo += "\r\n";
    try {
        writeFileAtomically(CaminhoArquivo, conteudo);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace qv::nfe
