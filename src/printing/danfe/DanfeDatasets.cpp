/*
 * Holds the named datasets a DANFE layout reads and fills those with print parameters,
 * identification, issuer, recipient and pickup and delivery places. The constructor creates them
 * all, and dataset() finds them by name. CarregaDadosNFe runs the whole filling for one note and
 * leaves the body to preencherCorpo, while CarregaParametros fills only Parametros and also works
 * without a note. The filling functions call recriar, write fields through a Linha and end with
 * post(); some read back fields already written to the same row, so the order of their lines
 * matters.
 */
#include "printing/danfe/DanfeDatasets.h"

#include "nfe/model/ChaveAcesso.h"
#include "nfe/model/Conversao.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/NFe.h"
#include "platform/Text.h"
#include "printing/danfe/DanfeCampos.h"
#include "printing/danfe/DanfeComposicao.h"
#include "printing/danfe/DanfeTextos.h"
#include "printing/danfe/LinhaDataset.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace qv::danfe {

using nfe::TfisTipoAmbiente;
using nfe::TfisTipoEmissao;

namespace {

const char* const ConsultaPortal = "Consulta de autenticidade no portal nacional da NF-e\r"
                                   "www.nfe.fazenda.gov.br/portal ou no site da Sefaz autorizadora";

// The option alone is enough: with o.Cancelada set, a note counts as cancelled whatever status
// code it carries.
bool cancelada(const DanfeOpcoes& o, int cStat) {
    return o.Cancelada || cStat == 101 || cStat == 135 || cStat == 151 || cStat == 155;
}
bool denegada(int cStat) {
    return cStat == 110 || cStat == 301 || cStat == 302 || cStat == 303;
}

// Adds a line to a message. The first line goes in without a break before it, and the trim drops
// blank ends, so callers can append in any combination without leaving empty lines at the edges.
void acrescentar(std::string& texto, std::string_view mais) {
    texto = text::trim(texto.empty() ? std::string(mais) : texto + CRLF + std::string(mais));
}

// Accepts either a file path or the image content in the same string. Text that does not name an
// existing file is returned unchanged as content; a file that exists but cannot be opened throws.
std::string lerLogo(const std::string& logo) {
    std::error_code ec;
    // The overload with an error code reports a failed lookup as false instead of throwing, which
    // suits strings that hold image bytes and are no path at all.
    if (!std::filesystem::exists(logo, ec))
        return logo; // the image content itself
    std::ifstream in(logo, std::ios::binary);
    if (!in)
        throw std::runtime_error("Não foi possível ler o logotipo \"" + logo + "\".");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Splits the protocol text given in the options at its first hyphen: "123 - X" gives nProt "123"
// and tries to read X as a date and time. Without a hyphen, or when X cannot be read, dhRecbto
// gets a default DateTime and the number is still kept.
void protocoloDoComponente(Linha& l, const std::string& protocolo) {
    const auto traco = protocolo.find('-');
    if (traco == std::string::npos) {
        l.texto("nProt", text::trim(protocolo));
        l.data("dhRecbto", DateTime());
        return;
    }
    l.texto("nProt", text::trim(protocolo.substr(0, traco)));
    const auto quando = DateTime::parseBrazilian(text::trim(protocolo.substr(traco + 1)));
    l.data("dhRecbto", quando.value_or(DateTime()));
}

// Writes the single row of settings and status texts. nfe may be null: the fields that depend on a
// note are then skipped and those driven by the options are still written.
void preencherParametros(Dataset& ds, const nfe::TNFe* nfe, const DanfeOpcoes& o, const DanfeServicos& sv) {
    recriar(ds);
    Linha l(ds);
    const bool danfe = !o.recibo();
    std::string mensagem;
    // Starting values for fields that only some paths below fill in, so they exist as empty text
    // for a receipt, for a missing note or for an emission type that does not touch them.
    l.texto("poscanhoto", "");
    l.texto("poscanhotolayout", "");
    l.texto("ResumoCanhoto", "");
    l.texto("Contingencia_ID", "");
    l.texto("ConsultaAutenticidade", ConsultaPortal);
    l.logico("ExibeICMSDesoneradoComoDesconto", o.ExibeICMSDesoneradoComoDesconto);
    if (danfe) {
        l.texto("poscanhoto", std::to_string(static_cast<int>(o.PosCanhoto)));
        l.texto("poscanhotolayout", std::to_string(static_cast<int>(o.PosCanhotoLayout)));
    } else {
        l.texto("DescricaoViaEstabelec", o.ViaConsumidor ? "Via Consumidor" : "Via Estabelecimento");
    }
    // A note with an empty ID is treated like no note: no status lines, no protocol and no
    // QtdeItens.
    if (nfe && !nfe->infNFe.ID.empty()) {
        const auto& proc = nfe->procNFe;
        // The configured summary text wins; otherwise one is built from issue date, recipient and
        // total.
        if (danfe && o.ExibeResumoCanhoto)
            l.texto("ResumoCanhoto", !o.TextoResumoCanhoto.empty()
                                         ? o.TextoResumoCanhoto
                                         : "Emissão: " + TextoData(nfe->Ide.dEmi) +
                                               "  Dest/Reme: " + nfe->Dest.xNome +
                                               "  Valor Total: " + TextoMoeda(nfe->Total.ICMSTot.vNF));
        // These checks are independent and add up, one line each. A note issued for homologation
        // without any protocol gets both "SEM VALOR FISCAL" and "Sem Autorização de Uso da SEFAZ".
        if (nfe->Ide.tpAmb == TfisTipoAmbiente::taHomologacao)
            acrescentar(mensagem, "SEM VALOR FISCAL");
        if (cancelada(o, proc.cStat))
            acrescentar(mensagem, "NFE CANCELADA");
        if (denegada(proc.cStat))
            acrescentar(mensagem, "NFe DENEGADA pelo Fisco");
        // A protocol from either source, the options or the note, is enough to leave this line
        // out.
        if (o.Protocolo.empty() && proc.nProt.empty())
            acrescentar(mensagem, "Sem Autorização de Uso da SEFAZ");
        if (nfe->Ide.tpImp == nfe::TfisTipoImpressao::tiSimplificado)
            acrescentar(mensagem, "EMISSÃO NORMAL");

        const std::string protocoloNFe = proc.nProt + " " + TextoDataHora(proc.dhRecbto);
        // The emission type decides what the contingency field shows: a second access key, a DPEC
        // registration or the authorization protocol.
        switch (nfe->Ide.tpEmis) {
        case TfisTipoEmissao::teContingencia:
        case TfisTipoEmissao::teFSDA: {
            // The callback is optional. Without it the key is empty, and both Contingencia_ID and
            // the grouped value are built from that empty key.
            const std::string chave = sv.chaveContingencia ? sv.chaveContingencia(*nfe) : std::string();
            l.texto("Contingencia_ID", chave);
            l.texto("ChaveAcesso_Descricao", "CHAVE DE ACESSO");
            l.texto("Contingencia_Descricao", "DADOS DA NF-E");
            l.texto("Contingencia_Valor", nfe::FormatarChaveEmGrupos(chave));
            // Clears the portal text set at the top of the row, as this layout prints the
            // contingency data in its place.
            l.texto("ConsultaAutenticidade", "");
            break;
        }
        case TfisTipoEmissao::teDPEC:
            if (!proc.nProt.empty()) {
                l.texto("Contingencia_Descricao", "PROTOCOLO DE AUTORIZAÇÃO DE USO");
                l.texto("Contingencia_Valor", protocoloNFe);
            } else {
                l.texto("Contingencia_Descricao", "NÚMERO DE REGISTRO DPEC");
                // Until the note has its own protocol, the value comes from o.Protocolo; if that
                // is empty too, only the description is written.
                if (!o.Protocolo.empty())
                    l.texto("Contingencia_Valor", o.Protocolo);
            }
            break;
        case TfisTipoEmissao::teOffLine:
            l.texto("Contingencia_Valor", protocoloNFe);
            l.texto("nProt", proc.nProt);
            l.data("dhRecbto", proc.dhRecbto);
            break;
        default:
            l.texto("ChaveAcesso_Descricao", "CHAVE DE ACESSO");
            l.texto("Contingencia_ID", "");
            // The heading is picked in order: cancellation first, then denial, then authorization,
            // so a note marked as cancelled in the options never shows the denial heading.
            if (o.Cancelada || proc.cStat == 101 || proc.cStat == 151 || proc.cStat == 155)
                l.texto("Contingencia_Descricao", "PROTOCOLO DE HOMOLOGAÇÃO DO CANCELAMENTO");
            else if (denegada(proc.cStat))
                l.texto("Contingencia_Descricao", "PROTOCOLO DE DENEGAÇÃO DE USO");
            else
                l.texto("Contingencia_Descricao", "PROTOCOLO DE AUTORIZAÇÃO DE USO");
            // A protocol given in the options takes precedence over the one in the note. It is
            // printed whole in Contingencia_Valor and also split into nProt and dhRecbto; the
            // note's own number and date need no splitting.
            if (o.Protocolo.empty()) {
                if (proc.nProt.empty()) {
                    l.texto("Contingencia_Valor", "NFe sem Autorização de Uso da SEFAZ");
                } else {
                    l.texto("Contingencia_Valor", protocoloNFe);
                    l.texto("nProt", proc.nProt);
                    l.data("dhRecbto", proc.dhRecbto);
                }
            } else {
                l.texto("Contingencia_Valor", o.Protocolo);
                protocoloDoComponente(l, o.Protocolo);
            }
        }
        l.inteiro("QtdeItens", nfe->Det.Count());
    }
    // The break separates the status lines from the watermark text, so it is added only when there
    // are status lines. A receipt gets no watermark text.
    if (!mensagem.empty())
        mensagem += "\n\r";
    if (danfe)
        mensagem += o.MarcaDaguaMSG;
    l.texto("Mensagem0", mensagem);

    l.texto("LogoExpandido", o.ExpandeLogoMarca ? "1" : "0");
    l.texto("Sistema", o.Sistema.empty() ? "Quorvel - Automação Comercial" : o.Sistema);
    l.texto("Usuario", o.Usuario.empty() ? std::string() : " - " + o.Usuario);
    l.texto("Site", o.Site);
    l.texto("Email", o.Email);
    l.texto("Desconto", danfe && o.ImprimeDescPorPercentual ? "%" : "VALOR");
    l.texto("TotalLiquido", o.ImprimeTotalLiquido ? "LÍQUIDO" : "TOTAL");
    l.inteiro("LinhasPorPagina", 0);
    l.texto("ExpandirDadosAdicionaisAuto", danfe && o.ExpandirDadosAdicionaisAuto ? "S" : "N");
    l.texto("sDisplayFormat", ",0.%.*d");
    l.inteiro("iFormato", static_cast<int>(o.CasasDecimais.Formato));
    l.inteiro("Casas_qCom", o.CasasDecimais.qCom());
    l.inteiro("Casas_vUnCom", o.CasasDecimais.vUnCom());
    l.texto("Mask_qCom", o.CasasDecimais.MaskqCom);
    l.texto("Mask_vUnCom", o.CasasDecimais.MaskvUnCom);
    if (danfe) {
        // The same field takes its value from two options: the DANFE stores the number of an
        // enumeration, the receipt just 1 or 0.
        l.inteiro("ImprimeDescAcrescItem", static_cast<int>(o.ImprimeDescAcrescItemDANFE));
    } else {
        l.texto("ImprimeEm1Linha", o.ImprimeEmUmaLinha ? "S" : "N");
        l.texto("ImprimeEmDuasLinhas", o.ImprimeEmDuasLinhas ? "S" : "N");
        l.texto("QrCodeLateral", o.ImprimeQRCodeLateral ? "S" : "N");
        l.inteiro("ImprimeDescAcrescItem", o.ImprimeDescAcrescItemNFCe ? 1 : 0);
    }
    // Imagem keeps the option as given, while LogoCarregado gets the bytes to draw. An unreadable
    // logo file throws here, before post(), and so ends the whole loading.
    if (!o.Logo.empty()) {
        l.texto("Imagem", o.Logo);
        l.bytes("LogoCarregado", lerLogo(o.Logo));
    }
    l.post();
}

// Writes the header data of the note as one row. Model 65 differs from the others in the issue
// date, the fiscal message and the consultation URL.
void preencherIdentificacao(Dataset& ds, const nfe::TNFe& nfe, const DanfeServicos& sv) {
    recriar(ds);
    Linha l(ds);
    const auto& ide = nfe.Ide;
    const bool nfce = ide.modelo == 65;
    // Id keeps only the digits of the ID, dropping a prefix such as "NFe"; Chave holds the same
    // key in groups for reading.
    l.texto("Id", text::digitsOnly(nfe.infNFe.ID));
    l.numero("Versao", nfe.infNFe.Versao());
    l.texto("Chave", nfe::FormatarChaveEmGrupos(nfe.infNFe.ID));
    l.texto("cUF", std::to_string(ide.cUF));
    l.texto("cNF", std::to_string(ide.cNF));
    l.texto("NatOp", ide.natOp);
    l.texto("IndPag", nfe::IndicadorPagamentoToStr(ide.indPag));
    l.texto("Mod_", std::to_string(ide.modelo));
    l.texto("Serie", std::to_string(ide.serie));
    l.texto("NNF", nfe::FormatarNumeroNota(std::to_string(ide.nNF)));
    // Model 65 prints the time of issue along with the date; other models print the date alone.
    l.texto("DEmi", nfce ? TextoDataHora(ide.dEmi) : TextoData(ide.dEmi));
    l.texto("DSaiEnt", TextoData(ide.dSaiEnt));
    l.texto("TpNF", nfe::TipoNFeToStr(ide.tpNF));
    l.texto("CMunFG", std::to_string(ide.cMunFG));
    l.texto("TpImp", nfe::TipoImpressaoToStr(ide.tpImp));
    l.texto("TpEmis", nfe::TipoEmissaoToStr(ide.tpEmis));
    l.texto("CDV", std::to_string(ide.cDV));
    l.texto("TpAmb", nfe::TipoAmbienteToStr(ide.tpAmb));
    l.texto("FinNFe", nfe::FinalidadeNFeToStr(ide.finNFe));
    l.texto("ProcEmi", nfe::ProcessoEmissaoToStr(ide.procEmi));
    l.texto("VerProc", ide.verProc);
    std::string hora;
    // Version 2.0 has the departure time in a field of its own; for other versions it is the time
    // part of dSaiEnt. Midnight counts as no time given, so 14:30 prints as "14:30:00" but 00:00
    // leaves HoraSaida empty.
    if (nfe.infNFe.Versao() == 2.0) {
        if (!ide.hSaiEnt.isZero())
            hora = ide.hSaiEnt.format("hh:nn:ss");
    } else if (!ide.dSaiEnt.isZero() && ide.dSaiEnt.timeOfDayMs() != 0) {
        hora = ide.dSaiEnt.format("hh:nn:ss");
    }
    l.texto("HoraSaida", hora);
    std::string mensagemFiscal;
    if (nfce) {
        // Pending means contingency emission with no protocol yet; once nProt is filled the notice
        // goes away even though tpEmis stays the same.
        if (ide.tpEmis != TfisTipoEmissao::teNormal && nfe.procNFe.nProt.empty())
            mensagemFiscal = std::string("EMITIDA EM CONTINGÊNCIA") + CRLF + "Pendente de autorização";
        // The leading breaks set this apart from the notice above. When it stands alone, the trim
        // before MensagemFiscal is written removes them.
        if (ide.tpAmb == TfisTipoAmbiente::taHomologacao)
            mensagemFiscal +=
                std::string(CRLF) + CRLF + "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL";
        // The URL carried by the note is preferred; the callback is asked only when that is empty
        // and a callback was given.
        std::string url = nfe.infNFeSupl.urlChave;
        if (url.empty() && sv.urlConsultaNFCe)
            url = sv.urlConsultaNFCe(nfe);
        l.texto("URL", url);
    } else {
        l.texto("URL", "");
        l.texto("xPed", nfe.compra.xPed);
    }
    l.texto("MensagemFiscal", text::trim(mensagemFiscal));
    l.post();
}

// The address fields the issuer, the recipient and the two places share.
template <typename Endereco> void endereco(Linha& l, const Endereco& end) {
    // CPais is not among the shared fields: the issuer and recipient functions write it
    // themselves, and preencherLocal writes none.
    l.texto("XLgr", end.xLgr);
    l.texto("Nro", end.nro);
    l.texto("XCpl", end.xCpl);
    l.texto("XBairro", end.xBairro);
    l.texto("CMun", std::to_string(end.cMun));
    l.texto("XMun", NomeLugarNormalizado(end.xMun));
    l.texto("UF", end.UF);
    l.texto("CEP", TextoCEP(end.CEP));
    l.texto("XPais", end.xPais);
    l.texto("Fone", TextoFone(end.fone));
}

// Writes the issuer row and, from its fields, the ready-made address block DADOS_ENDERECO.
void preencherEmitente(Dataset& ds, const nfe::TNFe& nfe, const DanfeOpcoes& o) {
    recriar(ds);
    Linha l(ds);
    const auto& e = nfe.Emit;
    const auto& end = e.EnderEmit;
    l.texto("CNPJ", TextoCNPJCPF(e.CNPJCPF));
    l.texto("XNome", ManterNomeImpresso(o, e.xNome, e.xFant));
    l.texto("XFant", e.xFant);
    endereco(l, end);
    l.texto("CPais", std::to_string(end.cPais));
    l.texto("IE", e.IE);
    l.texto("IM", e.IM);
    l.texto("IEST", e.IEST);
    l.texto("CRT", nfe::CRTToStr(e.CRT));
    // Heading of the tax code column: under Simples Nacional the items may carry a CSOSN, so both
    // names are shown.
    l.texto("DESCR_CST", e.CRT == nfe::TfisCRT::crtSimplesNacional ? "CSOSN / CST" : "CST");
    // Reads back what this row already holds, so the block gets the formatted CEP, phone and town
    // name. The fields must therefore be written before this is used.
    auto v = [&](const char* c) { return text::trim(l.valor(c)); };
    // From here on this local string hides the function template of the same name, so the call
    // that writes the shared fields has to stay above it.
    std::string endereco = v("XLgr") + ", " + v("Nro");
    // Of the address parts only the complement is left out when blank; the other labels and
    // separators are printed even if their value is empty. Site and e-mail add a line each only
    // when they have text.
    if (!v("XCpl").empty())
        endereco += ", " + v("XCpl");
    endereco += " - " + v("XBairro") + " - " + v("XMun") + " - " + v("UF") + " - CEP: " + v("CEP") +
                "\r Fone: " + v("Fone");
    if (!text::trim(o.Site).empty())
        endereco += "\r" + text::trim(o.Site);
    if (!text::trim(o.Email).empty())
        endereco += "\r" + text::trim(o.Email);
    l.texto("DADOS_ENDERECO", endereco);
    l.post();
}

// Writes the recipient row. The composed Consumidor text is built for model 65 alone and stays
// empty for other models.
void preencherDestinatario(Dataset& ds, const nfe::TNFe& nfe, bool nfce) {
    recriar(ds);
    Linha l(ds);
    const auto& d = nfe.Dest;
    const auto& end = d.EnderDest;
    // A foreign identification takes the place of CNPJ or CPF and is printed without formatting.
    l.texto("CNPJCPF", !d.idEstrangeiro.empty() ? d.idEstrangeiro : TextoCNPJCPF(d.CNPJCPF));
    l.texto("XNome", d.xNome);
    endereco(l, end);
    l.texto("CPais", std::to_string(end.cPais));
    l.texto("IE", d.IE);
    std::string consumidor;
    if (nfce) {
        auto v = [&](const char* c) { return text::trim(l.valor(c)); };
        // Three cases in this order: foreign, unidentified, identified. The last is labelled by
        // the count of digits: 11 means CPF, any other count CNPJ.
        if (!d.idEstrangeiro.empty())
            consumidor = "ESTRANGEIRO: " + v("CNPJCPF") + " " + v("XNome");
        else if (v("CNPJCPF").empty())
            consumidor = "CONSUMIDOR NÃO IDENTIFICADO";
        else
            consumidor = std::string(text::digitsOnly(d.CNPJCPF).size() == 11 ? "CONSUMIDOR CPF: "
                                                                              : "CONSUMIDOR CNPJ: ") +
                         v("CNPJCPF") + " " + v("XNome");
        // Each address line depends on its own main field, so a consumer without an address gets
        // the identification line only. Later lines do not depend on earlier ones.
        if (!v("XLgr").empty())
            consumidor += "\r" + v("XLgr") + ", " + v("Nro");
        if (!v("XCpl").empty())
            consumidor += "\r" + v("XCpl");
        if (!v("XMun").empty())
            consumidor += "\r" + v("XBairro") + " - " + v("XMun") + "/" + v("UF");
    }
    l.texto("Consumidor", consumidor);
    l.post();
}

// Serves both the pickup and the delivery place. The street decides whether there is a place at
// all: without xLgr no row is written, even if other fields have values.
void preencherLocal(Dataset& ds, const nfe::TLocal& local) {
    recriar(ds);
    if (local.xLgr.empty())
        return;
    Linha l(ds);
    l.texto("CNPJ", TextoCNPJCPF(local.CNPJCPF));
    endereco(l, local);
    l.texto("XNome", local.xNome);
    l.texto("IE", local.IE);
    l.post();
}

} // namespace

// Items, totals, payments, transport and additional data.
void preencherCorpo(DanfeDatasets& d, const nfe::TNFe& nfe, const DanfeOpcoes& o);

// Creates a dataset for each entry of Nomes, in that order. Creation comes before the skip because
// dataset() dereferences every element while searching.
DanfeDatasets::DanfeDatasets() {
    for (std::size_t i = 0; i < Nomes.size(); ++i) {
        datasets_[i] = std::make_unique<Dataset>(Nomes[i]);
        // Eventos and Inutilizacao are created but do not go through recriar here, and no function
        // in this file fills them.
        if (std::string_view(Nomes[i]) == "Eventos" || std::string_view(Nomes[i]) == "Inutilizacao")
            continue;
        recriar(*datasets_[i]);
    }
}

DanfeDatasets::~DanfeDatasets() = default;

// Finds a dataset by name without regard to case. An unknown name throws instead of returning
// null, so a misspelt name shows up at the first call.
Dataset& DanfeDatasets::dataset(std::string_view nome) {
    for (auto& ds : datasets_)
        if (text::iequals(ds->name(), nome))
            return *ds;
    throw std::out_of_range("Conjunto de dados desconhecido: " + std::string(nome));
}

// Reuses the search above, exception included; the search changes nothing, and the const result
// keeps callers from writing through it.
const Dataset& DanfeDatasets::dataset(std::string_view nome) const {
    return const_cast<DanfeDatasets*>(this)->dataset(nome);
}

// Fills Parametros alone, for printing that has no note at hand or needs only the settings; nfe
// may be null.
void DanfeDatasets::CarregaParametros(const nfe::TNFe* nfe, const DanfeOpcoes& opcoes,
                                      const DanfeServicos& servicos) {
    preencherParametros(dataset("Parametros"), nfe, opcoes, servicos);
}

// Loads everything for one note. Parametros is written here as well, so CarregaParametros need not
// be called first. If a step throws, for example on an unreadable logo, the later datasets are not
// filled for this note.
void DanfeDatasets::CarregaDadosNFe(const nfe::TNFe& nfe, const DanfeOpcoes& opcoes,
                                    const DanfeServicos& servicos) {
    preencherParametros(dataset("Parametros"), &nfe, opcoes, servicos);
    preencherIdentificacao(dataset("Identificacao"), nfe, servicos);
    preencherEmitente(dataset("Emitente"), nfe, opcoes);
    preencherDestinatario(dataset("Destinatario"), nfe, nfe.Ide.modelo == 65);
    preencherCorpo(*this, nfe, opcoes);
    preencherLocal(dataset("LocalRetirada"), nfe.Retirada);
    preencherLocal(dataset("LocalEntrega"), nfe.Entrega);
}

} // namespace qv::danfe
