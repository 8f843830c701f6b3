import type { LegalSet } from './legal-documents';

const updated = '2026-10-14';
const contact = '<a href="mailto:privacy@quillara.example">privacy@quillara.example</a>';

/** The Turkish legal documents. */
export const LEGAL_TR: LegalSet = {
  privacy: {
    title: 'Gizlilik Politikası (AVG / GDPR)',
    updated,
    sections: [
      {
        h: '1. Veri Sorumlusu',
        body: [
          '<strong>Quillara Learning B.V.</strong>, Herengracht 412, 1017 BX Amsterdam, Hollanda, Quillara kullanımında işlenen kişisel verilerin sorumlusudur.',
          `Veri koruma görevlimize ${contact} adresinden ulaşabilirsiniz.`,
          '<small>Bir okul veya yayınevi Quillara üzerinde çalışma alanı işletiyorsa, öğrencilerinin verilerinin sorumlusu o kurumdur; biz bir veri işleme sözleşmesiyle veri işleyen olarak hareket ederiz.</small>',
        ],
      },
      {
        h: '2. Veri Kategorileri',
        body: [
          'Hesap verileri (ad, e-posta adresi, rol, çalışma alanı üyelikleri), öğrenme verileri (cevaplar, ilerleme, notlar, yer imleri), gönderdiğiniz mesajlar ve teknik veriler (cihaz türü, uygulama sürümü, hata raporları).',
          'AI öğretmene sorduğunuz sorular okuduğunuz sayfayla birlikte işlenir. Bunları genel amaçlı modellerin eğitiminde kullanmayız.',
        ],
      },
      {
        h: '3. Hukuki Dayanaklar',
        body: [
          'Hizmetin sunulması için sözleşmenin ifası (GDPR md. 6(1)(b)); güvenlik ve ürün geliştirme için meşru menfaat (md. 6(1)(f)); isteğe bağlı bildirimler için açık rıza (md. 6(1)(a)).',
          '16 yaşından küçük öğrenciler için GDPR md. 8 uyarınca okulun veya velinin onayı gerekir.',
        ],
      },
      {
        h: '4. Saklama Süresi',
        body: [
          'Hesap ve öğrenme verileri hesap var olduğu sürece saklanır ve hesap kapatıldıktan sonra 30 gün içinde silinir. Yedekler 90 gün içinde üzerine yazılır.',
          'Fatura kayıtları Hollanda vergi mevzuatı gereği yedi yıl saklanır.',
        ],
      },
      {
        h: '5. Alt İşleyenler',
        body: [
          'Avrupa Birliği içindeki veri merkezlerinde barındırma ve veritabanları; e-posta gönderimi; veri işleme sözleşmeleri ve AB standart sözleşme maddeleriyle bağlı yapay zekâ dil modeli sağlayıcıları.',
          `Güncel alt işleyen listesini ${contact} adresinden isteyebilirsiniz.`,
        ],
      },
      {
        h: '6. Haklarınız',
        body: [
          'Verilerinize erişebilir, düzeltebilir, dışa aktarabilir veya sildirebilir, işlemeye itiraz edebilir ve onayınızı her zaman geri çekebilirsiniz. Bunların çoğu uygulamada <strong>Hesap ve gizlilik</strong> bölümündedir.',
          'Hollanda Veri Koruma Kurumu’na (Autoriteit Persoonsgegevens) şikâyette bulunabilirsiniz.',
        ],
      },
      {
        h: '7. Güvenlik',
        body: [
          'Bağlantılar şifrelenir, parolalar yalnızca tuzlanmış özetler olarak saklanır, erişimler kayıt altına alınır ve yalnızca ihtiyacı olan personelle sınırlıdır; masaüstü uygulaması oturum anahtarlarını işletim sisteminin kimlik bilgisi deposunda tutar.',
        ],
      },
    ],
  },
  terms: {
    title: 'Kullanım Koşulları',
    updated,
    sections: [
      {
        h: '1. Taraflar',
        body: [
          'Bu koşullar <strong>Quillara Learning B.V.</strong> (“biz”) ile Quillara’yı kullanan her kişi veya kurum (“siz”) arasında geçerlidir.',
        ],
      },
      {
        h: '2. Hizmet',
        body: [
          'Quillara, yayınevlerinin kitapları etkileşimli kurslara dönüştürmesini, okulların ve öğretmenlerin bunlarla sınıf yürütmesini ve öğrencilerin metnin yanında bir AI öğretmenle çalışmasını sağlar.',
          'AI cevapları hatalı olabilir. Öğrenmeyi destekler, öğretmenin değerlendirmesinin yerini almaz.',
        ],
      },
      {
        h: '3. Fikri Mülkiyet',
        body: [
          'Kitaplar ve sorular yayınevlerinin mülkiyetinde kalır. Lisansınızın kapsadığı içeriği kullanmak için kişisel, devredilemez bir hak edinirsiniz.',
          'Quillara yazılımı ve markası bize aittir.',
        ],
      },
      {
        h: '4. Yükümlülükler',
        body: [
          'Parolanızı gizli tutun, hesabınızı paylaşmayın, lisanslı içeriği kopyalamayın veya dağıtmayın ve AI öğretmeni hukuka aykırı içerik üretmek için kullanmayın.',
        ],
      },
      {
        h: '5. Fiyatlandırma + Mesafeli Satış',
        body: [
          'Fiyatlar siparişten önce gösterilir ve geçerli olduğu durumlarda KDV içerir. Tüketiciler, dijital içeriğin hemen teslimini isteyip bu hakkı kaybettiklerini onaylamadıkça 14 gün içinde cayabilir.',
        ],
      },
      {
        h: '6. Sorumluluğun Sınırlandırılması',
        body: [
          'Sorumluluğumuz, kasıt veya ağır ihmal hâlleri dışında doğrudan zararla ve olaydan önceki on iki ayda ödediğiniz tutarla sınırlıdır.',
        ],
      },
      {
        h: '7. Hukuk + Yetkili Mahkeme',
        body: [
          'Hollanda hukuku uygulanır. Uyuşmazlıklarda Amsterdam’daki yetkili mahkeme görevlidir; tüketiciler ikamet ettikleri ülkenin hukukunun korumasını saklı tutar.',
        ],
      },
    ],
  },
  cookies: {
    title: 'Çerez Politikası (Cookiewet 11.7a)',
    updated,
    sections: [
      {
        h: '1. Kategoriler',
        body: [
          '<strong>Zorunlu:</strong> oturum ve güvenlik çerezleri. Onay gerektirmezler.',
          '<strong>Tercihler:</strong> diliniz, karanlık mod ve düzen çerezlerde değil, cihazınızın yerel depolamasında tutulur.',
          'Reklam veya izleme çerezi kullanmayız.',
        ],
      },
      {
        h: '2. Üçüncü taraflar',
        body: [
          'Hiçbir üçüncü taraf Quillara üzerinden çerez yerleştirmez. Yazı tipleri ve betikler kendi sunucularımızdan sunulur.',
        ],
      },
      {
        h: '3. Yönetim',
        body: [
          'Çerezleri ve yerel depolamayı tarayıcınızın ayarlarından her zaman silebilirsiniz. Oturum çerezini silmek oturumunuzu kapatır.',
        ],
      },
    ],
  },
  imprint: {
    title: 'Imprint / Künye',
    updated,
    sections: [
      {
        h: 'Şirket',
        body: [
          '<strong>Quillara Learning B.V.</strong><br />Herengracht 412, 1017 BX Amsterdam, Hollanda',
          'Ticaret Odası (KvK): 00000000 · KDV: NL000000000B01',
          'E-posta: <a href="mailto:hello@quillara.example">hello@quillara.example</a>',
        ],
      },
      {
        h: 'Yetki',
        body: ['Hollanda hukuku; Amsterdam mahkemesi.'],
      },
      {
        h: '⚠ Taslak Uyarısı',
        body: [
          '<small>Bu belgeler ürün için hazırlanmış taslaklardır ve yayımlanmadan önce işletmecinin hukuk danışmanınca incelenmelidir.</small>',
        ],
      },
    ],
  },
};
