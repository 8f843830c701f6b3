import { Injectable, inject } from '@angular/core';

import { ApiClient } from '../../core/api-client';
import { asList, asRecord, encodeId, optionalText, text } from '../../core/backend';
import { MultilingualText } from '../../core/languages';
import { mapCatalogueEntry, multilingual } from './catalogue.service';
import { CatalogueEntry } from './store-rules';

/** A publisher's public page: its published books and the words it chose to show. */
export interface PublisherPage {
  slug: string;
  name: string;
  about: MultilingualText;
  website?: string;
  books: CatalogueEntry[];
}

/** What a person chose to show on a public profile. */
export interface PublicProfile {
  slug: string;
  displayName: string;
  headline: string;
  about: string;
  publishers: { slug: string; name: string }[];
}

export function mapPublisherPage(raw: unknown): PublisherPage {
  const r = asRecord(raw);
  const page: PublisherPage = {
    slug: text(r['slug']),
    name: text(r['name']),
    about: multilingual(r['about']),
    books: asList(r['books']).map(mapCatalogueEntry),
  };
  const website = optionalText(r['website'], false);
  // Only a secure address becomes a link.
  if (website?.startsWith('https://')) page.website = website;
  return page;
}

export function mapPublicProfile(raw: unknown): PublicProfile {
  const r = asRecord(raw);
  return {
    slug: text(r['slug']),
    displayName: text(r['display_name']),
    headline: text(r['headline']),
    about: text(r['about']),
    publishers: asList(r['publishers'])
      .map((item) => asRecord(item))
      .map((item) => ({ slug: text(item['slug']), name: text(item['name']) }))
      .filter((item) => item.slug !== ''),
  };
}

/**
 * Public publisher pages and public profiles: readable by anyone. An unknown
 * or hidden address answers 404, which the pages show as "not found".
 */
@Injectable({ providedIn: 'root' })
export class PublicPagesService {
  private readonly api = inject(ApiClient);

  async publisher(slug: string): Promise<PublisherPage> {
    return mapPublisherPage(await this.api.get(`/public/publishers/${encodeId(slug)}`));
  }

  async profile(slug: string): Promise<PublicProfile> {
    return mapPublicProfile(await this.api.get(`/public/profiles/${encodeId(slug)}`));
  }
}
